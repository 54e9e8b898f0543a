# Debian packages the project needs, and a function that installs the missing ones.
# Sourced by install.sh and test.sh.

OXBLOOM_BUILD_PACKAGES=(cmake g++ make pkg-config ccache juce-modules-source zlib1g-dev libpng-dev
    libjpeg-dev libfreetype-dev libfontconfig1-dev libasound2-dev libx11-dev libxrandr-dev
    libxinerama-dev libxcursor-dev libxext-dev)
OXBLOOM_TEST_PACKAGES=(googletest libgtest-dev libbenchmark-dev xvfb x11-apps imagemagick
    fonts-dejavu-core)

oxbloom_as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs only what is missing, so a second run touches nothing.
oxbloom_ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        oxbloom_as_root apt-get update -qq
        oxbloom_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}
