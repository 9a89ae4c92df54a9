# Where an installed tree keeps each part (below CMAKE_INSTALL_PREFIX), and
# the relative paths the programs use to find their files from where they
# lie, so that an installed tree works from any prefix.
include(GNUInstallDirs)
set(ORV_INSTALL_PLUGINDIR ${CMAKE_INSTALL_LIBDIR}/orvane/plugins)
set(ORV_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/orvane)
set(ORV_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/orvane)
set(ORV_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Orvane)
set(ORV_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/orvane)
# Debian's python3 reads modules from /usr/lib/python3/dist-packages.
set(ORV_INSTALL_PYTHONDIR lib/python3/dist-packages CACHE STRING
    "Folder below the prefix for the orvane Python module")

# orv_relative_path(VAR from to): the path from one folder below the prefix
# to another, "." when they are the same.
function(orv_relative_path out from to)
  file(RELATIVE_PATH rel /prefix/${from} /prefix/${to})
  if(rel STREQUAL "")
    set(rel .)
  endif()
  set(${out} ${rel} PARENT_SCOPE)
endfunction()
