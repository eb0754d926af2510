#pragma once
// Where the programs find what they need at run time, wherever they are installed: the
// folder of the running program and the font of the GUI and the pictures.

#include <string>
#include <vector>

// The folder that holds the running program ("" when the system does not say).
std::string ProgramFolder();

// The places the GUI's font (Liberation Sans) is looked for, in order: Debian's font
// packages, then beside the program (`program_folder`, and its ../share/varnok-visualizer
// as a prefix install has it).
std::vector<std::string> FontCandidates(const std::string& program_folder);

// The first of `candidates` that names a regular file that can be read; "" when none does.
std::string FirstReadableFile(const std::vector<std::string>& candidates);
