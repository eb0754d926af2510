# What `cmake --install` puts where a Linux desktop and shell look for it, and the Debian
# package made of the same (`cpack -G DEB`).
include(GNUInstallDirs)

install(TARGETS varnok-visualizer varnok-render varnok-plot varnok-dump varnok-fit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The Python module where Debian's python3 finds it.
install(TARGETS varnok_python LIBRARY DESTINATION lib/python3/dist-packages)

set(VARNOK_PACKAGING ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
install(FILES ${VARNOK_PACKAGING}/varnok-visualizer.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${VARNOK_PACKAGING}/org.varnok.visualizer.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/org.varnok.visualizer.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/org.varnok.visualizer.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES examples/example_run.xlsx DESTINATION ${CMAKE_INSTALL_DATADIR}/varnok-visualizer/examples)

# bash-completion finds a command's completion by the command's name.
set(completions ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${VARNOK_PACKAGING}/completions/varnok-render DESTINATION ${completions})
install(FILES ${VARNOK_PACKAGING}/completions/varnok-plot DESTINATION ${completions})
install(FILES ${VARNOK_PACKAGING}/completions/varnok-fit DESTINATION ${completions})
install(FILES ${VARNOK_PACKAGING}/completions/varnok-visualizer DESTINATION ${completions})
install(FILES ${VARNOK_PACKAGING}/completions/varnok-visualizer DESTINATION ${completions} RENAME varnok-dump)

# The icon: the drawing, and pictures of it at the hicolor theme's usual sizes.
install(FILES ${VARNOK_PACKAGING}/varnok-visualizer.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_pictures)
foreach(size 16 24 32 48 64 128 256)
  set(picture ${CMAKE_BINARY_DIR}/packaging/icons/${size}/varnok-visualizer.png)
  add_custom_command(OUTPUT ${picture}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/icons/${size}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${picture} ${VARNOK_PACKAGING}/varnok-visualizer.svg
    DEPENDS ${VARNOK_PACKAGING}/varnok-visualizer.svg VERBATIM)
  list(APPEND icon_pictures ${picture})
  install(FILES ${picture} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(icon-pictures ALL DEPENDS ${icon_pictures})

# Man pages from the programs' own --help. The sanitizer build's leak check is left out:
# only the help text is asked for.
find_program(HELP2MAN help2man REQUIRED)
set(man_pages)
foreach(entry "varnok-visualizer|show the magma chamber of Varnok simulator runs"
              "varnok-render|draw Varnok simulator runs to pictures and movies without a display"
              "varnok-plot|plot any column of Varnok simulator runs against any other without a display"
              "varnok-dump|print a Varnok simulator workbook as JSON or CSV"
              "varnok-fit|find the steps of Varnok simulator runs whose melt fits analysed rock samples")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 program)
  list(GET entry 1 summary)
  set(page ${CMAKE_BINARY_DIR}/packaging/man/${program}.1)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/man
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 ${HELP2MAN} --no-info --section=1
            --version-string=${PROJECT_VERSION} --name=${summary} --output=${page} $<TARGET_FILE:${program}>
    DEPENDS ${program} VERBATIM)
  list(APPEND man_pages ${page})
endforeach()
add_custom_target(man-pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package: dependencies from the programs' shared libraries (dpkg-shlibdeps),
# plus what they load at run time (the Mesa drivers) and the font.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnok-visualizer)
set(CPACK_PACKAGE_VENDOR "Varnok Visualizer developers")
set(CPACK_PACKAGE_CONTACT "Varnok Visualizer developers <varnok-visualizer@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer of Varnok magma-chamber simulation runs")
set(CPACK_PACKAGE_DESCRIPTION
    "Varnok Visualizer reads the workbook a Varnok magma-chamber simulation saves and shows the chamber at every model step (magma, melt, fluid, cumulate crystals, assimilated wallrock, recharge) with its numbers, plots, animation, pictures and movies. varnok-render draws pictures and movies without a display; varnok-plot plots any column against any other without a display; varnok-dump prints a run as JSON or CSV; varnok-fit finds the steps whose melt fits analysed rock samples. The Python module varnok reads a run into a pandas DataFrame and draws its chamber.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl-mesa0, libgl1-mesa-dri, python3, python3-numpy")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, python3-pandas")
include(CPack)
