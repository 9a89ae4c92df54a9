# What cmake --install puts below the prefix (cmake/OrvaneInstallDirs.cmake):
#   bin/                      orvane, orvane-preview, orvane-pack, orvane-setup
#   lib/                      the engine and the libraries it and the programs use
#   lib/orvane/plugins/       the OrvTools plug-in shell
#   lib/python3/dist-packages the orvane Python module
#   include/orvane/           the engine's, the host's and the platform's headers
#   lib/cmake/Orvane/         OrvaneConfig.cmake: find_package(Orvane), Orvane::orvane
#   share/orvane/             presets, toolbar macros, tutorials, readme, licence,
#                             the setup program's splash (setup.dat)
# Every installed binary finds the libraries through an RPATH relative to
# itself, so the tree runs from any prefix.
include(CMakePackageConfigHelpers)

# orv_install_rpath(folder targets...): the targets, installed in folder,
# find the libraries in the library folder.
function(orv_install_rpath folder)
  orv_relative_path(rel ${folder} ${CMAKE_INSTALL_LIBDIR})
  set_target_properties(${ARGN} PROPERTIES INSTALL_RPATH "$ORIGIN/${rel}")
endfunction()

set(ORV_INSTALLED_LIBRARIES Orvane OrvaneQt host platform platform_qt installer setup_qt)
set(ORV_INSTALLED_PROGRAMS orvane orvane-preview orvane-pack orvane-setup)
orv_install_rpath(${CMAKE_INSTALL_LIBDIR} ${ORV_INSTALLED_LIBRARIES})
orv_install_rpath(${CMAKE_INSTALL_BINDIR} ${ORV_INSTALLED_PROGRAMS})
# The shell also finds the engine in the folder above its own, where the
# setup program puts both (installer/setup-files.txt).
orv_install_rpath(${ORV_INSTALL_PLUGINDIR} OrvTools)
get_target_property(ORV_SHELL_RPATH OrvTools INSTALL_RPATH)
set_target_properties(OrvTools PROPERTIES INSTALL_RPATH "${ORV_SHELL_RPATH};$ORIGIN/..")
orv_install_rpath(${ORV_INSTALL_PYTHONDIR} orvane_python)

# The engine and what its public interface needs are exported for
# find_package(Orvane): Orvane::orvane, Orvane::host, Orvane::platform.
set_target_properties(Orvane PROPERTIES EXPORT_NAME orvane)
install(TARGETS Orvane host platform EXPORT OrvaneTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS OrvaneQt platform_qt installer setup_qt LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS ${ORV_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS OrvTools LIBRARY DESTINATION ${ORV_INSTALL_PLUGINDIR})
install(TARGETS orvane_python LIBRARY DESTINATION ${ORV_INSTALL_PYTHONDIR})

# Headers keep the paths the tree includes them by: "system/ORV_System.h"
# (the engine's layers), "host/Interface.h", "platform/Orv_Rand.h".
install(DIRECTORY ${PROJECT_SOURCE_DIR}/source/ DESTINATION ${ORV_INSTALL_INCLUDEDIR} FILES_MATCHING PATTERN "*.h")
foreach(layer host platform)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${layer}/ DESTINATION ${ORV_INSTALL_INCLUDEDIR}/${layer}
          FILES_MATCHING PATTERN "*.h")
endforeach()

install(EXPORT OrvaneTargets NAMESPACE Orvane:: DESTINATION ${ORV_INSTALL_CMAKEDIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/OrvaneConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/OrvaneConfig.cmake INSTALL_DESTINATION ${ORV_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/OrvaneConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/OrvaneConfig.cmake ${PROJECT_BINARY_DIR}/OrvaneConfigVersion.cmake
        DESTINATION ${ORV_INSTALL_CMAKEDIR})

# The files the program ships.
install(FILES ${PROJECT_SOURCE_DIR}/apps/orvane/orvane.cfg ${PROJECT_SOURCE_DIR}/data/orvane-macros.json
        ${PROJECT_SOURCE_DIR}/data/readme.txt DESTINATION ${ORV_INSTALL_DATADIR})
# The licence as the setup program's licence page shows it: a paragraph a
# line, which the page wraps to its width.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE ORV_LICENSE)
string(REGEX REPLACE "([^\n])\n([^\n])" "\\1 \\2" ORV_LICENSE "${ORV_LICENSE}")
file(WRITE ${PROJECT_BINARY_DIR}/license.txt "${ORV_LICENSE}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
install(FILES ${PROJECT_BINARY_DIR}/license.txt DESTINATION ${ORV_INSTALL_DATADIR})
# The setup program's splash, under the name it looks for.
install(FILES ${PROJECT_SOURCE_DIR}/data/orvane-splash.jpg DESTINATION ${ORV_INSTALL_DATADIR} RENAME setup.dat)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/tutorials/ DESTINATION ${ORV_INSTALL_DATADIR}/tutorials)
# Where a Debian system looks for a package's licence.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${ORV_INSTALL_DOCDIR} RENAME copyright)
