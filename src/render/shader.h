#pragma once
// Shader compilation shared by the GUI backend and the chamber renderer. Problems are
// reported only by writing the info logs to standard output.

#include <glad/gl.h>

#include <initializer_list>

// Compiles one shader and prints its info log when it has one.
GLuint CompileShader(GLenum type, const char* source);
// Prints a shader's or program's info log (followed by a newline) when it has one.
void PrintInfoLog(GLuint object, bool program);
// Links, validates and prints the log; then detaches and deletes both shaders.
void LinkProgram(GLuint program, GLuint vertex, GLuint fragment);

struct AttributeLocation {
    GLuint location;
    const char* name;
};
// Compiles both shaders and links them into a program with the given attribute locations.
GLuint BuildProgram(const char* vertex_source, const char* fragment_source,
                    std::initializer_list<AttributeLocation> attributes);
