# The install rules and the Debian package (CPack's DEB generator): every file in the folder its hosts
# search, so that one `apt install` gives the effect to ffmpeg, MLT, GStreamer, OBS and ffgl-render.
# `cpack` in a built tree makes it (scripts/build-deb.sh does both).
# Make the package from a tree configured with CMAKE_INSTALL_PREFIX=/usr: the hosts' folders are
# Debian's, and the installed ffgl-render's fallback plugin path is fixed at configure time.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS VexloEmberplate LIBRARY DESTINATION "${VEXLO_INSTALL_FFGL_DIR}")
install(TARGETS ffgl-render-installed RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

if(TARGET vexlo_emberplate)
    get_target_property(mltMetadata vexlo_emberplate MLT_METADATA_FILE)
    install(TARGETS vexlo_emberplate LIBRARY DESTINATION "${VEXLO_INSTALL_FREI0R_DIR}")
    install(FILES "${mltMetadata}" DESTINATION "${VEXLO_INSTALL_MLT_DIR}")
endif()

if(TARGET vexlo_obs_filter)
    get_target_property(obsModuleName vexlo_obs_filter OUTPUT_NAME)
    install(TARGETS vexlo_obs_filter LIBRARY DESTINATION "${VEXLO_INSTALL_OBS_MODULE_DIR}")
    install(DIRECTORY "${PROJECT_SOURCE_DIR}/adapters/obs/data/"
            DESTINATION "${VEXLO_INSTALL_OBS_DATA_DIR}/${obsModuleName}")
endif()

# Debian keeps manual pages and the changelog gzip-compressed; -n leaves out the name and the time,
# so the same page gives the same bytes.
set(gzipped "${CMAKE_BINARY_DIR}/deb")
set(compressed)
foreach(source IN ITEMS "docs/man/ffgl-render.1" "packaging/deb/changelog")
    get_filename_component(name "${source}" NAME)
    add_custom_command(OUTPUT "${gzipped}/${name}.gz"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${gzipped}"
        COMMAND gzip -9n -c "${PROJECT_SOURCE_DIR}/${source}" > "${gzipped}/${name}.gz"
        DEPENDS "${PROJECT_SOURCE_DIR}/${source}"
        VERBATIM)
    list(APPEND compressed "${gzipped}/${name}.gz")
endforeach()
install(FILES "${gzipped}/ffgl-render.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${gzipped}/changelog.gz" "${PROJECT_SOURCE_DIR}/packaging/deb/copyright"
              "${PROJECT_SOURCE_DIR}/README.md"
        DESTINATION "${VEXLO_INSTALL_DOC_DIR}")

add_custom_target(deb_documents ALL DEPENDS ${compressed})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexlo-emberplate)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Vexlo")
set(CPACK_PACKAGE_CONTACT "Vexlo Emberplate maintainers <maintainers@users.noreply.c-seed-459550bc.example>"
    CACHE STRING "Maintainer of the Debian package")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "thermal-camera video effect for FFGL, frei0r and OBS hosts")
# CPack writes the summary as the first line; this is the extended description beneath it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Emberplate turns the picture into a thermal-camera view made of cells: heat
comes from the picture and the sound, rises and fades, and every cell is drawn
in one of eight palettes.
.
The package holds the effect as an FFGL 2.x plugin with ffgl-render, a command
that runs it on pictures, clips and sound; as a frei0r filter for ffmpeg, MLT
(melt, Kdenlive, Shotcut) and GStreamer, with its MLT metadata; and as a video
filter for OBS Studio. Each is installed where its hosts look.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps reads every binary: the OBS module's libobs0 is a Depends like the rest, as it is
# for Debian's own OBS plugins; only the host programs themselves are suggested. CPack also writes an
# ldconfig call into postinst and postrm, since the frei0r filter sits in a folder under /usr/lib;
# the call is harmless, and lintian's warning about it can only be silenced by maintainer scripts
# of our own.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "ffmpeg, melt, gstreamer1.0-plugins-bad, obs-studio")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX "${CMAKE_BINARY_DIR}/deb")
include(CPack)
