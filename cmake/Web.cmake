# The browser build (KART_WEB): Debian's emscripten, with Bullet, SDL2 and SQLite built by
# scripts/build-web-deps into KART_WEB_DEPS. The targets carry the same names as the desktop
# build's, so the folders' CMake files are the same for both.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "KART_WEB needs emscripten's toolchain: configure with emcmake cmake (or run make web)")
endif()
set(KART_WEB_DEPS "$ENV{HOME}/.cache/kart-web/prefix" CACHE PATH "Prefix made by scripts/build-web-deps")
foreach(lib libSDL2.a libBulletDynamics.a libBulletCollision.a libLinearMath.a libsqlite3.a)
  if(NOT EXISTS ${KART_WEB_DEPS}/lib/${lib})
    message(FATAL_ERROR "${KART_WEB_DEPS}/lib/${lib} is missing: run scripts/install-deps --web "
                        "(or scripts/build-web-deps), then configure with -DKART_WEB_DEPS=<the prefix it prints>")
  endif()
endforeach()

# Exceptions are JavaScript-based in this emscripten (no wasm exception libraries in its cache);
# without -fexceptions on both sides an exception thrown inside a routine is never caught.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Header-only libraries from the Debian packages, each folder on its own: /usr/include itself
# holds glibc's headers, which must not shadow emscripten's libc.
set(KART_WEB_SYSTEM_INCLUDE ${CMAKE_BINARY_DIR}/system-include)
file(MAKE_DIRECTORY ${KART_WEB_SYSTEM_INCLUDE})
foreach(dir glm nlohmann CLI AL)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/install-deps")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${KART_WEB_SYSTEM_INCLUDE}/${dir} SYMBOLIC)
endforeach()

# libc++ 13 has its coroutines in <experimental/coroutine> only; see cmake/web/include/coroutine.
add_compile_options(-isystem ${PROJECT_SOURCE_DIR}/cmake/web/include -Wno-deprecated-experimental-coroutine)

add_library(Threads::Threads INTERFACE IMPORTED)
foreach(t glm::glm nlohmann_json::nlohmann_json CLI11::CLI11)
  add_library(${t} INTERFACE IMPORTED)
  target_include_directories(${t} SYSTEM INTERFACE ${KART_WEB_SYSTEM_INCLUDE})
endforeach()

add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 SYSTEM INTERFACE ${KART_WEB_DEPS}/include/SDL2)
target_link_libraries(SDL2::SDL2 INTERFACE ${KART_WEB_DEPS}/lib/libSDL2.a)

# emscripten's OpenAL on Web Audio, compiled against OpenAL Soft's headers: emscripten's own al.h
# lacks AL_APIENTRY and cannot be mixed with alext.h.
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
target_include_directories(OpenAL::OpenAL SYSTEM INTERFACE ${KART_WEB_SYSTEM_INCLUDE})
target_link_libraries(OpenAL::OpenAL INTERFACE -lopenal)

add_library(SQLite::SQLite3 INTERFACE IMPORTED)
target_include_directories(SQLite::SQLite3 SYSTEM INTERFACE ${KART_WEB_DEPS}/include)
target_link_libraries(SQLite::SQLite3 INTERFACE ${KART_WEB_DEPS}/lib/libsqlite3.a)

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE ${KART_WEB_DEPS}/include/bullet)
target_link_libraries(PkgConfig::BULLET INTERFACE ${KART_WEB_DEPS}/lib/libBulletDynamics.a
                      ${KART_WEB_DEPS}/lib/libBulletCollision.a ${KART_WEB_DEPS}/lib/libLinearMath.a)

# Debian ships stb compiled for the host only: compile its implementations once here.
add_library(kart_stb STATIC ${PROJECT_SOURCE_DIR}/cmake/web/stb.c)
target_include_directories(kart_stb SYSTEM PUBLIC /usr/include/stb)
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_link_libraries(PkgConfig::STB INTERFACE kart_stb)

# WebGL 2 is OpenGL ES 3.0; the renderer includes <GLES3/gl3.h> in the browser.
add_library(kart_gl INTERFACE)
target_link_options(kart_gl INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

# The game's font, cut to the characters its sources and data can draw (see scripts/font-subset).
set(KART_WEB_FONT ${CMAKE_BINARY_DIR}/assets/kart-ui.ttf)
file(GLOB_RECURSE KART_TEXT_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*.cpp
     ${PROJECT_SOURCE_DIR}/content/*.h ${PROJECT_SOURCE_DIR}/content/*.json ${PROJECT_SOURCE_DIR}/src/*.cpp
     ${PROJECT_SOURCE_DIR}/src/*.h)
add_custom_command(OUTPUT ${KART_WEB_FONT}
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/font-subset ${KART_WEB_FONT} ${PROJECT_SOURCE_DIR}/content ${PROJECT_SOURCE_DIR}/src
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/font-subset ${KART_TEXT_SOURCES}
  COMMENT "Cutting the UI font to the characters the game draws")
add_custom_target(kart_web_font DEPENDS ${KART_WEB_FONT})

add_compile_definitions(KART_FONT_FILE="/assets/kart-ui.ttf")

# emscripten runs on node already; the page's finishing step does too.
find_program(KART_NODE NAMES node nodejs REQUIRED)

# What the page needs, and nothing else: index.html, kart.js, kart.wasm and kart.data, then what
# installs it on a phone (manifest, icons, service worker).
set(KART_WEB_OUT ${CMAKE_BINARY_DIR}/page CACHE PATH "Where the page and its files are written")
function(kart_web_app target)
  set(content ${PROJECT_SOURCE_DIR}/content)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${KART_WEB_OUT})
  add_dependencies(${target} kart_web_font)
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1
    -lidbfs.js -sEXPORTED_RUNTIME_METHODS=ccall
    # The data folders, without the loaders' sources that live beside the JSON files.
    "SHELL:--preload-file ${content}/data@/content/data" "SHELL:--preload-file ${content}/tracks@/content/tracks"
    "SHELL:--exclude-file *.cpp" "SHELL:--exclude-file *.h"
    "SHELL:--preload-file ${KART_WEB_FONT}@/assets/kart-ui.ttf")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${KART_WEB_FONT})
  # Then the manifest, icons, service worker and compressed copies (web/package-page.mjs).
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/index.html ${KART_WEB_OUT}/index.html
    COMMAND ${KART_NODE} ${PROJECT_SOURCE_DIR}/web/package-page.mjs ${KART_WEB_OUT})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/package-page.mjs
               ${PROJECT_SOURCE_DIR}/web/index.html)
endfunction()
