# Starts the statistics and package servers for one end-to-end case, with the
# reply script of these tests. Sourced by tests/wine/run.sh (WINE_TEST_SETUP).
e2e_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
INSTALLER_TEST_SCRIPT_SOURCE=$e2e_here/server_script.json
source "$e2e_here/../net/server_setup.sh"
