#pragma once
// The export of every step as images: a job that the main loop advances one step per
// frame. Each frame shows the next step; after it is drawn, the frame is read back and
// handed to a writer thread.

#include <string>

#include "image_writer.h"

class ImageExport {
public:
    // Creates the folder "<working directory>/<name>_images/"; Ok() says whether it could.
    ImageExport(const std::string& working_directory, const std::string& name, int steps);

    bool Ok() const { return ok; }
    // The step to show in the next frame.
    int Step() const { return step; }
    // Reads back the frame just drawn as the image of Step(); false when the export is
    // over (all steps done, or a write failed).
    bool Capture(int width, int height);
    // Waits for the writer and logs a failure; call once the export is over.
    void Finish();

private:
    std::string name, folder;
    int steps = 0, step = 1;
    bool ok = false;
    ImageWriter writer;
};
