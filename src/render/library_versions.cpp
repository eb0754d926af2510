/*
 * Builds two one-line texts, one naming the linked libraries and one the OpenGL driver; the second
 * needs a current context, the first does not.
 */
#include "library_versions.h"

#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <gif_lib.h>
#include <libdeflate.h>
#include <pugixml.hpp>
#include <zip.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {
// FFmpeg packs a version into one integer, major above 16 bits and minor above 8: 3876196 is 59 *
// 65536 + 37 * 256 + 100, printed as "59.37.100".
std::string AvVersion(unsigned v) {
    return std::to_string(AV_VERSION_MAJOR(v)) + "." + std::to_string(AV_VERSION_MINOR(v)) + "." +
           std::to_string(AV_VERSION_MICRO(v));
}
}  // namespace

// pugixml's single number is split by division: 1140 gives 1140 / 1000 = 1 and 140 / 10 = 14, so
// "1.14".
std::string LibraryVersions() {
    // GIFLIB, libdeflate and pugixml have no run-time version call: the headers built against.
    return std::string("GLFW ") + glfwGetVersionString() + ", libavcodec " + AvVersion(avcodec_version()) +
           ", libavformat " + AvVersion(avformat_version()) + ", libswscale " + AvVersion(swscale_version()) +
           ", GIFLIB " + std::to_string(GIFLIB_MAJOR) + "." + std::to_string(GIFLIB_MINOR) + "." +
           std::to_string(GIFLIB_RELEASE) + ", libdeflate " LIBDEFLATE_VERSION_STRING ", libzip " +
           zip_libzip_version() + ", pugixml " + std::to_string(PUGIXML_VERSION / 1000) + "." +
           std::to_string(PUGIXML_VERSION % 1000 / 10);
}

std::string GlDescription() {
    // glGetString returns null on an error, and "?" then stands in.
    const GLubyte* version = glGetString(GL_VERSION);
    const GLubyte* renderer = glGetString(GL_RENDERER);
    return std::string(version ? reinterpret_cast<const char*>(version) : "?") + " on " +
           (renderer ? reinterpret_cast<const char*>(renderer) : "?");
}
