# Starts the scripted test servers for one test run. Sourced by
# tests/wine/run.sh through WINE_TEST_SETUP, after the prefix clone exists in
# $work; the servers stop through cleanup_hooks. Exports for the test program:
#   INSTALLER_TEST_HTTP_PORT       plain HTTP
#   INSTALLER_TEST_HTTPS_PORT      HTTPS with a certificate for "localhost"
#   INSTALLER_TEST_CA_CERT         that certificate (DER, Linux path); the test
#                                  adds it to the prefix's trusted roots
#   INSTALLER_TEST_UNTRUSTED_PORT  HTTPS with a certificate nobody trusts
#   INSTALLER_TEST_BLACKHOLE_PORT  a port whose connections never complete
#   INSTALLER_TEST_SERVER_LOG      request log of all three servers (Linux path)
#   INSTALLER_TEST_SCRIPT          the reply script the servers read (Linux path)
# INSTALLER_TEST_SCRIPT_SOURCE picks the script to start from (default: the
# one next to this file).
net_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
net_dir=$work/net
mkdir -p "$net_dir"
net_python=/usr/bin/python3
[ -x "$net_python" ] || net_python=python3
net_server=$net_here/../server/stats_server.py

net_make_cert() {  # name
  openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj /CN=localhost \
    -addext subjectAltName=DNS:localhost -addext basicConstraints=critical,CA:TRUE \
    -keyout "$net_dir/$1.key" -out "$net_dir/$1.pem" >/dev/null 2>&1
}
net_make_cert trusted
net_make_cert untrusted
openssl x509 -in "$net_dir/trusted.pem" -outform DER -out "$net_dir/trusted.der"

cp "${INSTALLER_TEST_SCRIPT_SOURCE:-$net_here/server_script.json}" "$net_dir/script.json"
: >"$net_dir/requests.log"

net_start() {  # name, extra arguments...
  local name=$1
  shift
  "$net_python" "$net_server" --port-file "$net_dir/$name.port" --log "$net_dir/requests.log" \
    --script "$net_dir/script.json" "$@" >/dev/null 2>"$net_dir/$name.err" &
  cleanup_hooks+=("kill $! 2>/dev/null")
}
net_start http --blackhole-port-file "$net_dir/blackhole.port"
net_start https --https "$net_dir/trusted.pem" "$net_dir/trusted.key"
net_start untrusted --https "$net_dir/untrusted.pem" "$net_dir/untrusted.key"

for net_wait in $(seq 200); do
  [ -f "$net_dir/http.port" ] && [ -f "$net_dir/https.port" ] &&
    [ -f "$net_dir/untrusted.port" ] && [ -f "$net_dir/blackhole.port" ] && break
  sleep 0.05
done
for net_name in http https untrusted blackhole; do
  if [ ! -f "$net_dir/$net_name.port" ]; then
    echo "server_setup: the $net_name server did not start" >&2
    cat "$net_dir"/*.err >&2 || true
    exit 1
  fi
done
export INSTALLER_TEST_HTTP_PORT=$(cat "$net_dir/http.port")
export INSTALLER_TEST_HTTPS_PORT=$(cat "$net_dir/https.port")
export INSTALLER_TEST_UNTRUSTED_PORT=$(cat "$net_dir/untrusted.port")
export INSTALLER_TEST_BLACKHOLE_PORT=$(cat "$net_dir/blackhole.port")
export INSTALLER_TEST_CA_CERT=$net_dir/trusted.der
export INSTALLER_TEST_SERVER_LOG=$net_dir/requests.log
export INSTALLER_TEST_SCRIPT=$net_dir/script.json
