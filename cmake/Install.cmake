# What `cmake --install` puts under a prefix:
#   lib/veltrane/veltrane and lib/veltrane/RunTime Files   the program folder
#   bin/veltrane                                            launcher (a link to it)
#   share/applications, share/icons, share/mime             desktop integration
#   share/veltrane/examples                                 example designs
# The program finds its "RunTime Files" beside the executable, so the folder
# moves as one; the settings go to the user's configuration folder when the
# program folder cannot be written.
set(VELTRANE_INSTALL_PROGRAM_DIR lib/veltrane)
set(VELTRANE_ICON_SIZES 16 22 24 32 48 64 128 256)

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
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION share/veltrane/examples
        FILES_MATCHING PATTERN "*.kv_opamp")

install(FILES ${VELTRANE_ICON_SVG} DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${VELTRANE_ICON_SVG} DESTINATION share/icons/hicolor/scalable/mimetypes
        RENAME application-x-veltrane-design.svg)
foreach(size IN LISTS VELTRANE_ICON_SIZES)
  install(FILES ${CMAKE_BINARY_DIR}/desktop/icons/${size}/veltrane.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/desktop/veltrane-mime.xml DESTINATION share/mime/packages
        RENAME veltrane.xml)

# The launcher, the desktop entry and the registration need the prefix that
# the install is run with (`cmake --install --prefix` may change it), so they
# are made at install time.
install(CODE [[
  set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  file(MAKE_DIRECTORY "${root}/bin")
  file(REMOVE "${root}/bin/veltrane")
  file(CREATE_LINK ../lib/veltrane/veltrane "${root}/bin/veltrane" SYMBOLIC)
  message(STATUS "Installing: ${root}/bin/veltrane -> ../lib/veltrane/veltrane")

  # Exec names the launcher by its full path, so the entry works whether or
  # not the prefix's bin is on PATH; a prefix with characters the entry would
  # have to escape falls back to the name alone.
  set(VELTRANE_EXEC "${CMAKE_INSTALL_PREFIX}/bin/veltrane")
  if(VELTRANE_EXEC MATCHES "[\"`$\\\\%]")
    set(VELTRANE_EXEC veltrane)
  elseif(VELTRANE_EXEC MATCHES " ")
    set(VELTRANE_EXEC "\"${VELTRANE_EXEC}\"")
  endif()
]])
install(CODE "configure_file(\"${CMAKE_SOURCE_DIR}/desktop/veltrane.desktop.in\"
  \"\${root}/share/applications/veltrane.desktop\" @ONLY)
  message(STATUS \"Installing: \${root}/share/applications/veltrane.desktop\")")
install(CODE [[
  # Registered where the commands exist, unless staged for a package (whose
  # own triggers do it on the target machine).
  if("$ENV{DESTDIR}" STREQUAL "")
    find_program(UPDATE_MIME_DATABASE update-mime-database)
    find_program(UPDATE_DESKTOP_DATABASE update-desktop-database)
    find_program(GTK_UPDATE_ICON_CACHE gtk-update-icon-cache)
    if(UPDATE_MIME_DATABASE)
      execute_process(COMMAND "${UPDATE_MIME_DATABASE}" "${root}/share/mime")
    endif()
    if(UPDATE_DESKTOP_DATABASE)
      execute_process(COMMAND "${UPDATE_DESKTOP_DATABASE}" -q "${root}/share/applications")
    endif()
    if(GTK_UPDATE_ICON_CACHE)
      execute_process(COMMAND "${GTK_UPDATE_ICON_CACHE}" -q -t -f "${root}/share/icons/hicolor")
    endif()
  endif()
]])
