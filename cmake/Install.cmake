# What `cmake --install` puts under a prefix (the GNU install directories,
# shown with their defaults):
#   lib/veltrane/veltrane and lib/veltrane/RunTime Files   the program folder (LIBDIR)
#   bin/veltrane                                            launcher, a link to it (BINDIR)
#   share/applications, share/icons, share/mime             desktop integration (DATADIR)
#   share/metainfo                                          the AppStream description
#   share/man/man1/veltrane.1                               the man page (MANDIR)
#   share/veltrane/examples                                 example designs
# The program finds its "RunTime Files" beside the executable, so the folder
# moves as one; the settings go to the user's configuration folder when the
# program folder cannot be written.
include(GNUInstallDirs)
set(VELTRANE_INSTALL_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/veltrane)
set(VELTRANE_ICON_SIZES 16 22 24 32 48 64 128 256)
set(VELTRANE_APPSTREAM_ID com.corvella.veltrane)

# The launcher's link, relative from the bin folder to the program when both
# lie under the prefix (the prefix may change at install time).
if(IS_ABSOLUTE "${VELTRANE_INSTALL_PROGRAM_DIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
  set(VELTRANE_LAUNCHER_TARGET "${CMAKE_INSTALL_FULL_LIBDIR}/veltrane/veltrane")
else()
  file(RELATIVE_PATH VELTRANE_LAUNCHER_TARGET "/prefix/${CMAKE_INSTALL_BINDIR}"
       "/prefix/${VELTRANE_INSTALL_PROGRAM_DIR}/veltrane")
endif()

# Icons: one hand-written SVG, rasterised here at each size.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(VELTRANE_ICON_SVG ${CMAKE_SOURCE_DIR}/desktop/veltrane.svg)
set(VELTRANE_ICON_PNGS)
foreach(size IN LISTS VELTRANE_ICON_SIZES)
  set(png ${CMAKE_BINARY_DIR}/desktop/icons/${size}/veltrane.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/desktop/icons/${size}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${VELTRANE_ICON_SVG}
    DEPENDS ${VELTRANE_ICON_SVG}
    COMMENT "Rasterising the icon at ${size} pixels"
    VERBATIM)
  list(APPEND VELTRANE_ICON_PNGS ${png})
endforeach()
add_custom_target(desktop_icons ALL DEPENDS ${VELTRANE_ICON_PNGS})

install(TARGETS veltrane RUNTIME DESTINATION ${VELTRANE_INSTALL_PROGRAM_DIR})
install(DIRECTORY "${VELTRANE_RUNTIME_DIR}" DESTINATION ${VELTRANE_INSTALL_PROGRAM_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/veltrane/examples
        FILES_MATCHING PATTERN "*.kv_opamp")
install(FILES ${VELTRANE_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${VELTRANE_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${VELTRANE_ICON_SVG}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes
        RENAME application-x-veltrane-design.svg)
foreach(size IN LISTS VELTRANE_ICON_SIZES)
  install(FILES ${CMAKE_BINARY_DIR}/desktop/icons/${size}/veltrane.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/desktop/veltrane-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME veltrane.xml)

# The AppStream description, with the version and release date of CMakeLists.txt.
configure_file(${CMAKE_SOURCE_DIR}/desktop/veltrane.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/desktop/${VELTRANE_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/desktop/${VELTRANE_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The launcher, the desktop entry and the registration need the prefix that
# the install is run with (`cmake --install --prefix` may change it), so they
# are made at install time, from these directories.
install(CODE "set(VELTRANE_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(VELTRANE_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  set(VELTRANE_LAUNCHER_TARGET \"${VELTRANE_LAUNCHER_TARGET}\")")
install(CODE [[
  set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  # A directory given as an absolute path stays one (DESTDIR still in front).
  foreach(dir IN ITEMS BINDIR DATADIR)
    if(IS_ABSOLUTE "${VELTRANE_${dir}}")
      set(VELTRANE_STAGED_${dir} "$ENV{DESTDIR}${VELTRANE_${dir}}")
      set(VELTRANE_FULL_${dir} "${VELTRANE_${dir}}")
    else()
      set(VELTRANE_STAGED_${dir} "${root}/${VELTRANE_${dir}}")
      set(VELTRANE_FULL_${dir} "${CMAKE_INSTALL_PREFIX}/${VELTRANE_${dir}}")
    endif()
  endforeach()
  set(launcher "${VELTRANE_STAGED_BINDIR}/veltrane")
  file(MAKE_DIRECTORY "${VELTRANE_STAGED_BINDIR}")
  file(REMOVE "${launcher}")
  file(CREATE_LINK "${VELTRANE_LAUNCHER_TARGET}" "${launcher}" SYMBOLIC)
  message(STATUS "Installing: ${launcher} -> ${VELTRANE_LAUNCHER_TARGET}")

  # Exec names the launcher by its full path, so the entry works whether or
  # not the prefix's bin is on PATH; a prefix with characters the entry would
  # have to escape falls back to the name alone.
  set(VELTRANE_EXEC "${VELTRANE_FULL_BINDIR}/veltrane")
  if(VELTRANE_EXEC MATCHES "[\"`$\\\\%]")
    set(VELTRANE_EXEC veltrane)
  elseif(VELTRANE_EXEC MATCHES " ")
    set(VELTRANE_EXEC "\"${VELTRANE_EXEC}\"")
  endif()
]])
install(CODE "configure_file(\"${CMAKE_SOURCE_DIR}/desktop/veltrane.desktop.in\"
  \"\${VELTRANE_STAGED_DATADIR}/applications/veltrane.desktop\" @ONLY)
  message(STATUS \"Installing: \${VELTRANE_STAGED_DATADIR}/applications/veltrane.desktop\")")
install(CODE [[
  # Registered where the commands exist, unless staged for a package (whose
  # own triggers do it on the target machine).
  if("$ENV{DESTDIR}" STREQUAL "")
    find_program(UPDATE_MIME_DATABASE update-mime-database)
    find_program(UPDATE_DESKTOP_DATABASE update-desktop-database)
    find_program(GTK_UPDATE_ICON_CACHE gtk-update-icon-cache)
    if(UPDATE_MIME_DATABASE)
      execute_process(COMMAND "${UPDATE_MIME_DATABASE}" "${VELTRANE_STAGED_DATADIR}/mime")
    endif()
    if(UPDATE_DESKTOP_DATABASE)
      execute_process(COMMAND "${UPDATE_DESKTOP_DATABASE}" -q
                      "${VELTRANE_STAGED_DATADIR}/applications")
    endif()
    if(GTK_UPDATE_ICON_CACHE)
      execute_process(COMMAND "${GTK_UPDATE_ICON_CACHE}" -q -t -f
                      "${VELTRANE_STAGED_DATADIR}/icons/hicolor")
    endif()
  endif()
]])
