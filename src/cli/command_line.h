#pragma once
// What the command-line programs share about their usage: --help and --version come
// before anything else is checked, and bad usage is one line that says what is wrong and
// where the help is, with status 2.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

inline int UsageError(const CLI::App& cli, const std::string& what) {
    std::fprintf(stderr, "%s: %s (see %s --help)\n", cli.get_name().c_str(), what.c_str(), cli.get_name().c_str());
    return 2;
}

// Parses the command line; returns -1 to go on, else the status to end with (0 after
// --help or --version, 2 on bad usage).
inline int ParseCommandLine(CLI::App& cli, int argc, char** argv) {
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return cli.exit(e);
        return UsageError(cli, e.what());
    }
    return -1;
}
