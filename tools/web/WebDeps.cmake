# The libraries of the browser build, as the desktop's targets are named, from
# the prefix tools/web/build-deps.sh fills.
set(GYRIX_WEB_DEPS ${CMAKE_SOURCE_DIR}/build/web-deps/prefix CACHE PATH
    "where tools/web/build-deps.sh installed the WebAssembly libraries")
if(NOT EXISTS ${GYRIX_WEB_DEPS}/lib/libSDL2.a)
  message(FATAL_ERROR "no WebAssembly libraries in ${GYRIX_WEB_DEPS}: run tools/web/build-deps.sh")
endif()

# Exceptions carry errors across the engine as on the desktop; no threads.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

function(gyrix_web_library name)
  add_library(${name} INTERFACE IMPORTED)
  set(libs)
  foreach(lib IN LISTS ARGN)
    list(APPEND libs ${GYRIX_WEB_DEPS}/lib/lib${lib}.a)
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}")
  target_include_directories(${name} SYSTEM INTERFACE ${GYRIX_WEB_DEPS}/include)
endfunction()

gyrix_web_library(PkgConfig::BULLET BulletDynamics BulletCollision LinearMath)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE ${GYRIX_WEB_DEPS}/include/bullet)
gyrix_web_library(PkgConfig::SQLITE sqlite3)
gyrix_web_library(PkgConfig::URIPARSER uriparser)
gyrix_web_library(PkgConfig::SDL2 SDL2)
target_include_directories(PkgConfig::SDL2 SYSTEM INTERFACE ${GYRIX_WEB_DEPS}/include/SDL2)
gyrix_web_library(PkgConfig::STB stb)
gyrix_web_library(nlohmann_json::nlohmann_json)
gyrix_web_library(glm::glm)
gyrix_web_library(CLI11::CLI11)
set(DETOUR_LIB ${GYRIX_WEB_DEPS}/lib/libDetour.a)
set(DETOUR_CROWD_LIB ${GYRIX_WEB_DEPS}/lib/libDetourCrowd.a)
set(RECAST_LIB ${GYRIX_WEB_DEPS}/lib/libRecast.a)
set(RECAST_INCLUDE ${GYRIX_WEB_DEPS}/include/recastnavigation)
