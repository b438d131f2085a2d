# Every dependency comes from Debian's packages (see tools/packages.txt).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

function(kes_pkg name module)
  pkg_check_modules(${name} REQUIRED IMPORTED_TARGET ${module})
  add_library(dep::${name} ALIAS PkgConfig::${name})
endfunction()

kes_pkg(sdl2 sdl2)
kes_pkg(epoxy epoxy)
kes_pkg(stb stb)
kes_pkg(vorbisfile vorbisfile)
kes_pkg(vorbisenc vorbisenc)
kes_pkg(vorbis vorbis)
kes_pkg(theora theoradec)
kes_pkg(theoraenc theoraenc)
kes_pkg(avformat libavformat)
kes_pkg(avcodec libavcodec)
kes_pkg(swscale libswscale)
kes_pkg(avutil libavutil)
kes_pkg(ogg ogg)
kes_pkg(minizip minizip)
kes_pkg(zlib zlib)
kes_pkg(tinyxml tinyxml)
kes_pkg(expat expat)
kes_pkg(lua lua5.2)

add_library(dep::squish INTERFACE IMPORTED)
set_target_properties(dep::squish PROPERTIES INTERFACE_LINK_LIBRARIES squish)

# luabind 0.9.1 as Debian builds it for Lua 5.2.
add_library(dep::luabind INTERFACE IMPORTED)
set_target_properties(dep::luabind PROPERTIES
  INTERFACE_COMPILE_DEFINITIONS "LUABIND_USE_CXX11;BOOST_BIND_GLOBAL_PLACEHOLDERS"
  INTERFACE_INCLUDE_DIRECTORIES "/usr/include/lua5.2"
  INTERFACE_LINK_LIBRARIES "luabind;PkgConfig::lua")
# luabind keeps its object header, a type aligned to 16 bytes, in Lua
# userdata, which Lua 5.2 aligns to 8 bytes only. x86-64 accesses it
# without fault; the sanitizer's alignment check would stop every test
# that hands an object to a script, so it is off where luabind is used
# (also in the fuzz build, which runs the undefined-behaviour checks too).
if(KES_SANITIZE OR KES_FUZZ)
  set_property(TARGET dep::luabind APPEND PROPERTY INTERFACE_COMPILE_OPTIONS -fno-sanitize=alignment)
endif()
