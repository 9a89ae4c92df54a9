# The Debian package (cpack -G DEB, run by ./run.sh package): the installed
# tree below /usr, its dependencies found by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VENDOR "the Orvane developers")
set(CPACK_PACKAGE_CONTACT "The Orvane developers <orvane@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Global-illumination toolkit: radiosity engine, plug-in shell and command line")
set(CPACK_PACKAGE_DESCRIPTION
    "Orvane computes how light bounces between the diffuse surfaces of a 3D scene (progressive-refinement radiosity with a software hemicube, adaptive meshing and caustic ray tracing). The package holds the engine library with its headers and CMake package, the OrvTools plug-in shell, the orvane command line, the Python module, presets and tutorial scenes.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Mesa's drivers draw the preview (also headless); python3 imports the module.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, libegl-mesa0, python3")
# What a program that embeds the engine builds with (OrvaneConfig.cmake).
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cmake, g++, zlib1g-dev, nlohmann-json3-dev")
set(CPACK_GENERATOR DEB)
include(CPack)
