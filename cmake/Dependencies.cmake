# The system libraries, under the names that a SYSTEM list uses. Their packages are in scripts/packages.txt.

find_package(PkgConfig REQUIRED)

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network PrintSupport Svg Test) # Qt6::Core and so on
find_package(Boost REQUIRED)                                                # Boost::headers
find_package(CURL REQUIRED)                                                 # CURL::libcurl
find_package(fmt REQUIRED)                                                  # fmt::fmt
find_package(GTest REQUIRED)                                                # GTest::gmock
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)                        # OpenGL::GL, OpenGL::GLU, OpenGL::EGL
find_package(OpenSSL REQUIRED)                                              # OpenSSL::SSL, for the tests' web server
find_package(SQLite3 REQUIRED)                                              # SQLite::SQLite3
find_package(XalanC REQUIRED MODULE)                                        # XalanC::XalanC
find_package(XercesC REQUIRED MODULE)                                       # XercesC::XercesC
find_package(ZLIB REQUIRED)                                                 # ZLIB::ZLIB
pkg_check_modules(Agg REQUIRED IMPORTED_TARGET libagg)                      # PkgConfig::Agg
pkg_check_modules(Exiv2 REQUIRED IMPORTED_TARGET exiv2)                     # PkgConfig::Exiv2
pkg_check_modules(Minizip REQUIRED IMPORTED_TARGET minizip)                 # PkgConfig::Minizip
pkg_check_modules(Udev REQUIRED IMPORTED_TARGET libudev)                    # PkgConfig::Udev
pkg_check_modules(Usb REQUIRED IMPORTED_TARGET libusb-1.0)                  # PkgConfig::Usb
