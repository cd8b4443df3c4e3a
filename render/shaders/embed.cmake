# Writes the shader sources into the program at build time, so that nothing
# is read from disk when the renderer starts: OUT/render/ShaderSources.h
# declares, and OUT/render/ShaderSources.cpp defines, one string per file of
# SOURCES (a list of .glsl files), named as the file is (litVertex.glsl:
# gyrix::shaders::litVertex).
# Usage: cmake -DOUT=dir -DSOURCES="a.glsl;b.glsl" -P embed.cmake
set(header "#pragma once\n\n// Made at build time from render/shaders/ by embed.cmake.\nnamespace gyrix::shaders {\n")
set(body "#include \"render/ShaderSources.h\"\n\nnamespace gyrix::shaders {\n")
foreach(file IN LISTS SOURCES)
  get_filename_component(name ${file} NAME_WE)
  if(NOT name MATCHES "^[A-Za-z][A-Za-z0-9]*$")
    message(FATAL_ERROR "embed shaders: ${file}: the name is not a C++ name")
  endif()
  file(READ ${file} text)
  string(FIND "${text}" ")glsl\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "embed shaders: ${file} holds )glsl\", which would end its string")
  endif()
  string(APPEND header "extern const char* const ${name};\n")
  string(APPEND body "const char* const ${name} = R\"glsl(${text})glsl\";\n")
endforeach()
string(APPEND header "} // namespace gyrix::shaders\n")
string(APPEND body "} // namespace gyrix::shaders\n")
file(WRITE ${OUT}/render/ShaderSources.h "${header}")
file(WRITE ${OUT}/render/ShaderSources.cpp "${body}")
