# Shared settings of the Wine harness; sourced, not run.
WINE64=${WINE64:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}
# Wine state of one test run lives under the build tree, never in the real HOME.
INSTALLER_WINE_ROOT=${INSTALLER_WINE_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build/wine}
export WINEDEBUG=${WINEDEBUG:--all}
# No desktop menu entries in the Linux home, no Mono/Gecko download prompts.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="
