/*
 * Compiles GLSL sources and links them into a program, printing the driver's logs on the way.
 * BuildProgram runs the sequence: both stages compiled, attribute names bound, program linked,
 * shader objects released. A failure is not signalled to the caller, who gets the program's name
 * either way.
 */
#include "shader.h"

#include <cstdio>
#include <vector>

void PrintInfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) return;
    // The extra zero byte keeps the text terminated for printf.
    std::vector<char> log(static_cast<std::size_t>(length) + 1, 0);
    if (program) glGetProgramInfoLog(object, length, nullptr, log.data());
    else glGetShaderInfoLog(object, length, nullptr, log.data());
    std::printf("%s\n", log.data());
    std::fflush(stdout);
}

GLuint CompileShader(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    PrintInfoLog(shader, false);
    return shader;
}

void LinkProgram(GLuint program, GLuint vertex, GLuint fragment) {
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glValidateProgram(program);
    PrintInfoLog(program, true);
    // Deleting a shader that is still attached only marks it, so it is detached first.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
}

GLuint BuildProgram(const char* vertex_source, const char* fragment_source,
                    std::initializer_list<AttributeLocation> attributes) {
    GLuint vertex = CompileShader(GL_VERTEX_SHADER, vertex_source);
    GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, fragment_source);
    GLuint program = glCreateProgram();
    // Bound locations take effect at the next link, so this precedes LinkProgram.
    for (const AttributeLocation& a : attributes) glBindAttribLocation(program, a.location, a.name);
    LinkProgram(program, vertex, fragment);
    return program;
}
