# Where an install puts each file, relative to CMAKE_INSTALL_PREFIX; the Debian package is made with
# the prefix /usr, where every host below already looks without any setting.
include(GNUInstallDirs)
# The FFGL plugin: a folder of its own, where the installed ffgl-render looks for it by default.
set(VEXLO_INSTALL_FFGL_DIR "${CMAKE_INSTALL_LIBDIR}/vexlo-emberplate" CACHE STRING
    "Folder of the FFGL plugin, relative to the install prefix")
# frei0r hosts (ffmpeg, MLT, GStreamer) search lib/frei0r-1 under /usr and /usr/local, without the
# multiarch folder.
set(VEXLO_INSTALL_FREI0R_DIR "lib/frei0r-1" CACHE STRING
    "Folder of the frei0r filter, relative to the install prefix")
# MLT 7 reads filter_frei0r.<name>.yml from the frei0r folder of its data folder.
set(VEXLO_INSTALL_MLT_DIR "${CMAKE_INSTALL_DATADIR}/mlt-7/frei0r" CACHE STRING
    "Folder of the frei0r filter's MLT metadata, relative to the install prefix")
# libobs loads <module>.so from lib/<multiarch>/obs-plugins and the module's data from
# share/obs/obs-plugins/<module>/.
set(VEXLO_INSTALL_OBS_MODULE_DIR "${CMAKE_INSTALL_LIBDIR}/obs-plugins" CACHE STRING
    "Folder of the OBS module, relative to the install prefix")
set(VEXLO_INSTALL_OBS_DATA_DIR "${CMAKE_INSTALL_DATADIR}/obs/obs-plugins" CACHE STRING
    "Folder that holds the OBS module's data folder, relative to the install prefix")
set(VEXLO_INSTALL_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/vexlo-emberplate" CACHE STRING
    "Folder of the README and the copyright notes, relative to the install prefix")
