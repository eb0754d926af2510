// The "Information" tab: a short guide and the licences of the viewer and its libraries.

#include <imgui.h>

#include "library_versions.h"

#include "view_parts.h"

namespace {

const char* const kMit =
    "Permission is hereby granted, free of charge, to any person obtaining a copy of this software and associated "
    "documentation files (the \"Software\"), to deal in the Software without restriction, including without "
    "limitation the rights to use, copy, modify, merge, publish, distribute, sublicense, and/or sell copies of the "
    "Software, and to permit persons to whom the Software is furnished to do so, subject to the following "
    "conditions:\n\nThe above copyright notice and this permission notice shall be included in all copies or "
    "substantial portions of the Software.\n\nTHE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, "
    "EXPRESS OR IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR "
    "PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, "
    "DAMAGES OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN "
    "CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE.";

const char* const kZlib =
    "This software is provided 'as-is', without any express or implied warranty. In no event will the authors be "
    "held liable for any damages arising from the use of this software.\n\nPermission is granted to anyone to use "
    "this software for any purpose, including commercial applications, and to alter it and redistribute it freely, "
    "subject to the following restrictions:\n\n1. The origin of this software must not be misrepresented; you must "
    "not claim that you wrote the original software. If you use this software in a product, an acknowledgment in "
    "the product documentation would be appreciated but is not required.\n2. Altered source versions must be "
    "plainly marked as such, and must not be misrepresented as being the original software.\n3. This notice may "
    "not be removed or altered from any source distribution.";

// Shared by the libzip and CLI11 entries. It speaks of "the authors" and names no holder, so the
// same words fit both; a library whose clause must name its holder needs a text of its own.
const char* const kBsd3 =
    "Redistribution and use in source and binary forms, with or without modification, are permitted provided that "
    "the following conditions are met:\n1. Redistributions of source code must retain the above copyright notice, "
    "this list of conditions and the following disclaimer.\n2. Redistributions in binary form must reproduce the "
    "above copyright notice, this list of conditions and the following disclaimer in the documentation and/or "
    "other materials provided with the distribution.\n3. The names of the authors may not be used to endorse or "
    "promote products derived from this software without specific prior written permission.\n\nTHIS SOFTWARE IS "
    "PROVIDED BY THE AUTHORS \"AS IS\" AND ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE "
    "IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE ARE DISCLAIMED. IN NO EVENT SHALL "
    "THE AUTHORS BE LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR CONSEQUENTIAL DAMAGES "
    "(INCLUDING, BUT NOT LIMITED TO, PROCUREMENT OF SUBSTITUTE GOODS OR SERVICES; LOSS OF USE, DATA, OR PROFITS; OR "
    "BUSINESS INTERRUPTION) HOWEVER CAUSED AND ON ANY THEORY OF LIABILITY, WHETHER IN CONTRACT, STRICT LIABILITY, "
    "OR TORT (INCLUDING NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY OUT OF THE USE OF THIS SOFTWARE, EVEN IF "
    "ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.";

const char* const kOfl =
    "Copyright (c) 2012 Red Hat, Inc. with Reserved Font Name Liberation.\n\nThis Font Software is licensed under "
    "the SIL Open Font License, Version 1.1. The fonts may be used, studied, modified and redistributed freely as "
    "long as they are not sold by themselves. They may be bundled, embedded, redistributed and sold with any "
    "software, provided that any reserved names are not used by derivative works. The fonts and derivatives, "
    "however, cannot be released under any other type of license.\n\nTHE FONT SOFTWARE IS PROVIDED \"AS IS\", "
    "WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, INCLUDING BUT NOT LIMITED TO ANY WARRANTIES OF "
    "MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT OF COPYRIGHT, PATENT, TRADEMARK, OR OTHER "
    "RIGHT. IN NO EVENT SHALL THE COPYRIGHT HOLDER BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY ARISING FROM "
    "THE USE OR INABILITY TO USE THE FONT SOFTWARE.";

// The movie encoders come from Debian's FFmpeg build, which includes its GPL parts and
// the x264 encoder: what they add is under the GPL.
const char* const kFfmpeg =
    "FFmpeg (libavcodec, libavformat, libavutil, libswscale) is free software under the GNU Lesser General Public "
    "License, version 2.1 or later. Debian builds it with its optional parts under the GNU General Public License, "
    "version 2 or later, and with the x264 encoder (Copyright (C) 2003-2022 x264 project, GNU General Public "
    "License, version 2 or later), which the MP4 movies use. The sources and the full licence texts are in Debian's "
    "ffmpeg and x264 source packages and in /usr/share/doc/libavcodec59/copyright.";

void License(const char* label, const char* copyright, const char* text) {
    if (ImGui::TreeNode(label)) {
        // Null leaves the line out altogether, for texts that carry their own notices. The "%s"
        // keeps the string as data: passed as the format itself, a percent sign in it would be
        // read as a conversion.
        if (copyright) ImGui::TextWrapped("%s", copyright);
        ImGui::TextWrapped("%s", text);
        // Undoes the indent and the identity scope that TreeNode pushed. It belongs inside the
        // branch, since a closed node pushed nothing.
        ImGui::TreePop();
    }
}

}  // namespace

// Called while the GUI's frame is being built, inside an open tab bar. It keeps no state of its
// own: the text is laid out again each frame the tab is shown, and ImGui remembers which nodes are
// open and how far each half is scrolled. gl_renderer must be a zero-terminated string that is
// valid during the call.
void InformationTab(const char* gl_renderer) {
    // False while another tab is selected. EndTabItem must then not be called, so returning here
    // is the correct pairing, and a hidden tab costs no layout.
    if (!ImGui::BeginTabItem("Information")) return;
    // Measured once, before either half exists, so that both get the same width. Asked again after
    // the first child and SameLine, ImGui would give only the space that is left.
    const float width = ImGui::GetContentRegionAvail().x;
    // A height of 0 takes what remains of the tab, and true draws a border. Each half is a child
    // window, so a long guide scrolls without moving the licences.
    ImGui::BeginChild("Left", ImVec2(ShareOf(width, 0.5f, 2), 0), true);
    // The first newline ends the heading and the second leaves one blank line below it.
    ImGui::TextUnformatted("Guide\n\n");
    // This and the guide paragraphs below are themselves format strings with no arguments, so a
    // literal percent sign in them has to be doubled.
    ImGui::TextWrapped("-Add your Varnok output files to the folder the viewer was started in, or give one on "
                       "the command line (varnok-visualizer RUN.xlsx). Load an output file from the 'Load' tab.\n");
    ImGui::TextWrapped("-The data is loaded only from the RunSummary worksheet in the Varnok output file.\n");
    ImGui::TextWrapped("-The symbol 'nan' indicates that the value is zero or not set.");
    // An invisible item 15 pixels high, which sets the paragraphs on either side further apart
    // than the normal item spacing.
    ImGui::Dummy(ImVec2(0, 15));
    ImGui::TextWrapped("-Keys (while no text field is being edited): Space plays and pauses, Left and Right go one "
                       "step, Page Up and Page Down ten steps, Home and End to the first and the last step. Escape "
                       "closes a dialog, cancels a running export, or quits.");
    ImGui::Dummy(ImVec2(0, 15));
    // The size estimate is per step: 200 steps at 50 to 300 KB come to about 10 to 60 MB.
    ImGui::TextWrapped("-The model can be saved as a series of images with the 'Setup/Save' button: one PNG image "
                       "per step (from, to, every), in the folder <name>_images/ of the output folder, or one movie "
                       "<name>.mp4 or <name>.gif there at the frame rate chosen; of the chamber figure, or of the "
                       "whole window. The output folder is the folder the "
                       "viewer was started in unless another is chosen at the bottom of the same dialog; every "
                       "picture, figure and CSV file goes there. The window shows "
                       "the progress; Cancel or Escape stops it. The total size depends on the resolution "
                       "(typically 50-300 KB times the number of steps).\n");
    // The names in quotes and the file name patterns are plain copies of what the program shows
    // and writes. Nothing here reads them from there, so renaming a button or an output file means
    // editing the guide too.
    ImGui::TextWrapped("-'Save figure' in the same dialog saves the chamber of the step shown alone, with its "
                       "labels, axes, a colour key and a caption, as <workbook>_chamber_<step>.png (or .svg, .pdf) "
                       "at the size chosen there. A right click on a plot saves it alone as PNG, SVG or PDF (on "
                       "white, sized on screen or in millimetres at a DPI) or its series as CSV. A click on a "
                       "phase's swatch chooses its colour.");
    ImGui::TextWrapped("-'Compare' sets the shown run beside up to three other open runs, at the same magma temperature "
                       "(or step number), at one mass scale; its numbers side by side, a figure and an export of it. "
                       "'Compare runs' on the Plot data tab draws every compared run on each plot.");
    ImGui::TextWrapped("-'Explore' on the Plot data tab draws any column of the run against any other (or the step, "
                       "or the magma temperature), every open run overlaid, on linear or log axes. 'Export run as "
                       "CSV' there writes the whole run, a row per step with every column.");
    // "wt%%" appears as "wt%". As an example of the misfit, a model SiO2 of 51 against a sample's
    // 50 with the default sigma 0.5 gives (51 - 50) / 0.5 = 2; with a second oxide at 1, the
    // result is the root of (4 + 1) / 2, about 1.58. The sigmas are typed out here, so they must
    // be kept equal to those the fit uses.
    ImGui::TextWrapped("-'Open samples...' reads analysed rock samples (CSV or .xlsx, a sample a row, oxides in wt%%). "
                       "They show on Explore's composition plots, and the Fit table below the plot names the step "
                       "of the open runs whose melt is nearest each: the misfit is the root mean square over the "
                       "major oxides of (model - sample) / sigma, sigma the sample's 1 sigma where given, else (wt%%) "
                       "SiO2 0.5, TiO2 0.05, Al2O3 0.3, FeOt 0.3, MnO 0.03, MgO 0.2, CaO 0.2, Na2O 0.15, K2O 0.1, "
                       "P2O5 0.05 (Cr2O3, NiO, CoO 0.03, H2O 0.3, CO2 0.1). varnok-fit writes the same table without "
                       "a display.");
    ImGui::TextWrapped("-Without a display, varnok-render draws the chamber of every step of runs to PNG, SVG or "
                       "PDF files, MP4 or GIF movies, also several runs side by side (varnok-render --help); varnok-plot draws the Explore plot of runs "
                       "(varnok-plot --help); varnok-dump --csv prints a run as CSV.");
    // EndChild is due whatever BeginChild returned, even when the child is clipped away, unlike
    // the tab item and the tree nodes, which are ended only when open.
    ImGui::EndChild();
    // Puts the next child beside the first; without it the second half would start below.
    ImGui::SameLine();
    ImGui::BeginChild("Right", ImVec2(ShareOf(width, 0.5f, 2), 0), true);
    // The outer node starts closed, so none of the licence entries are laid out until it is
    // opened. It also encloses their identities.
    if (ImGui::TreeNode("License information")) {
        ImGui::Separator();
        // VARNOK_VERSION is joined to the neighbouring literals at compile time, so it must be a
        // string literal, and it becomes part of the format.
        ImGui::TextWrapped("Varnok Visualizer version " VARNOK_VERSION ". The Varnok Visualizer may be used free of charge to view, "
                           "study and present the results of Varnok simulations, and may be redistributed unchanged "
                           "with this notice. It is provided \"as is\", without warranty of any kind, express or "
                           "implied, including but not limited to the warranties of merchantability, fitness for a "
                           "particular purpose and noninfringement. In no event shall the authors be liable for any "
                           "claim, damages or other liability arising from, out of or in connection with the software "
                           "or its use, including the interpretation of any result it shows.");
        ImGui::Separator();
        // The ImGui version is fixed at compile time by its header, while the others are asked for
        // each time this is drawn. The temporary string lives until the call ends, so its c_str()
        // is good for that long and no longer.
        ImGui::TextWrapped("Libraries: Dear ImGui " IMGUI_VERSION ", %s.", LibraryVersions().c_str());
        ImGui::TextWrapped("OpenGL %s.", gl_renderer);
        ImGui::Separator();
        ImGui::TextWrapped("Licenses of the libraries used:");
        // The version numbers in this label and the next are fixed text and do not follow the
        // versions printed above; an upgrade has to change them by hand.
        License("GLFW 3.3", "Copyright (c) 2002-2006 Marcus Geelnard\nCopyright (c) 2006-2019 Camilla Loewy", kZlib);
        License("Dear ImGui 1.86", "The MIT License (MIT)\n\nCopyright (c) 2014-2021 Omar Cornut", kMit);
        License("glad", "The loader is generated by glad, Copyright (c) 2013-2022 David Herberth, from the OpenGL "
                        "registry, Copyright (c) 2013-2022 The Khronos Group Inc. (Apache License 2.0). glad itself "
                        "is under the MIT License:", kMit);
        License("GLM", "The MIT License\n\nCopyright (c) 2005 - G-Truc Creation", kMit);
        License("PugiXML", "MIT License\n\nCopyright (c) 2006-2022 Arseny Kapoulkine", kMit);
        License("libzip", "Copyright (C) 1999-2020 Dieter Baron and Thomas Klausner", kBsd3);
        License("libdeflate", "Copyright 2016 Eric Biggers", kMit);
        License("zlib", "Copyright (C) 1995-2022 Jean-loup Gailly and Mark Adler", kZlib);
        License("Liberation fonts", nullptr, kOfl);
        License("CLI11", "Copyright (c) 2017-2020 University of Cincinnati, developed by Henry Schreiner", kBsd3);
        License("JSON for Modern C++", "MIT License\n\nCopyright (c) 2013-2022 Niels Lohmann", kMit);
        License("FFmpeg and x264 (MP4 movies)", nullptr, kFfmpeg);
        License("GIFLIB (GIF movies)", "Copyright (c) 1997 Eric S. Raymond; (c) 1989 Gershon Elber", kMit);
        License("libglvnd and Mesa (OpenGL without a display)",
                "Copyright (c) 2013-2017 NVIDIA Corporation; Mesa: Copyright (c) 1999-2022 Brian Paul and others",
                kMit);
        ImGui::TreePop();
    }
    // Stands outside the branch above, since the right half has to be ended whether or not the
    // licences are open; the tab item then closes last, in the reverse order of opening.
    ImGui::EndChild();
    ImGui::EndTabItem();
}
