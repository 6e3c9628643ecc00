# The Debian packages the program needs at run time: the installed package depends on them
# and the installer installs those that are missing. The OpenGL driver comes first, alone.
set(MEASURE_OPENGL_PACKAGES libgl1 libgl1-mesa-dri)
set(MEASURE_RUNTIME_PACKAGES
  libc6 libstdc++6
  libqt6core6 libqt6gui6 libqt6widgets6 libqt6opengl6 libqt6printsupport6
  libqt6network6
  qt6-qpa-plugins qt6-image-formats-plugins qt6-translations-l10n
  libexiv2-27 libsodium23 libzip4 libpugixml1v5 libjpeg62-turbo fonts-noto-cjk)
