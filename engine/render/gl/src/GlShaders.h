#pragma once
// GLSL of the backend. The bodies are written once for both desktop GL 3.3 core and GLES 3.0:
// Compile() puts the right version line (and default precision on GLES) in front.
#include "GlApi.h"

#include <string>

namespace engine::gl {

namespace shaders {
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kTrailVertex;
extern const char* const kTrailFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
}  // namespace shaders

// Links a program from vertex and fragment bodies, with `defines` (lines of #define) put in front
// of both; 0 and a message in `error` on failure.
[[nodiscard]] GLuint CompileProgram(const char* vertexBody, const char* fragmentBody, const char* name,
                                    std::string& error, const char* defines = "");

}  // namespace engine::gl
