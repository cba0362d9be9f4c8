#!/usr/bin/env bash
# The demo of scripts/demo.sh with the shared data database on a database server: starts a
# throwaway PostgreSQL 15 cluster in a temporary folder, puts the code lists a site shares there
# (shipped rows and the users' own), points "LinkedDBPath" of the demo installation at it by an
# ODBC connect text and runs the upgrade with /Q, so that the code-list update reaches the server
# through unixODBC and psqlODBC. Prints the server's tables before and after. The cluster and its
# folder are gone when the script ends, however it ends; the demo installation stays.
# Extra arguments go to HalvUpgr.exe (default: /A /X /Q). HALV_BUILD_DIR names another build
# folder than build/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
build=${HALV_BUILD_DIR:-build}
cmake --preset default -B "$build"
cmake --build "$build" --target halvupgr mkdemo

pgbin=/usr/lib/postgresql/15/bin
driver=
for folder in /usr/lib/x86_64-linux-gnu/odbc /usr/lib/aarch64-linux-gnu/odbc /usr/lib64 /usr/lib/odbc \
  /usr/lib /usr/local/lib; do
  if [[ -f "$folder/psqlodbcw.so" ]]; then
    driver=$folder/psqlodbcw.so
    break
  fi
done
if [[ -z "$driver" ]]; then
  echo "demo-odbc: psqlodbcw.so sa nenašiel (balík odbc-postgresql)" >&2
  exit 2
fi

# PostgreSQL refuses to run as root: then the cluster belongs to the account "postgres".
as_server=()
if [[ $(id -u) -eq 0 ]]; then as_server=(runuser -u postgres --); fi
# The working folder may be one the server's account cannot enter.
run_as_server() { (cd "$server" && "${as_server[@]}" "$@"); }
stop_server() {
  run_as_server "$pgbin/pg_ctl" stop -D "$server/data" -m fast -s >/dev/null 2>&1 || true
  rm -rf "$server"
}
server=$(mktemp -d "${TMPDIR:-/tmp}/halv-pg-XXXXXX")
trap stop_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP
if ((${#as_server[@]})); then chown postgres: "$server"; fi

password=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
# A port nothing answers on now; the server takes it a moment later.
while :; do
  port=$((20000 + RANDOM % 40000))
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || break
done

echo
echo "Spúšťam PostgreSQL 15 v $server (port $port)"
if ! run_as_server "$pgbin/initdb" -D "$server/data" -E UTF8 --locale=C.UTF-8 --no-sync --no-instructions \
  >"$server/initdb.log" 2>&1; then
  cat "$server/initdb.log" >&2
  exit 2
fi
superuser=$(run_as_server id -un)
cat >"$server/data/pg_hba.conf" <<EOF
local all $superuser peer
local all all scram-sha-256
host all all 127.0.0.1/32 scram-sha-256
EOF
cat >>"$server/data/postgresql.conf" <<EOF
fsync = off
synchronous_commit = off
full_page_writes = off
wal_level = minimal
max_wal_senders = 0
shared_buffers = 8MB
max_connections = 30
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$server'
EOF
if ! run_as_server "$pgbin/pg_ctl" start -w -s -D "$server/data" -l "$server/server.log"; then
  tail -n 20 "$server/server.log" >&2 || true
  exit 2
fi
# The password goes to the server's superuser on standard input and to psql in its environment:
# a command line is public in /proc.
run_as_server "$pgbin/psql" -X -q -v ON_ERROR_STOP=1 -h "$server" -p "$port" -d postgres <<EOF
CREATE ROLE halv LOGIN PASSWORD '$password';
CREATE DATABASE halv OWNER halv ENCODING 'UTF8' TEMPLATE template0;
EOF
server_sql() {
  PGPASSWORD=$password PGCLIENTENCODING=UTF8 "$pgbin/psql" -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 \
    -p "$port" -U halv -d halv "$@"
}

# The shared code lists: shipped rows and the users' own.
server_sql <tools/mkdemo/server/code_lists.sql

print_server() {
  server_sql -P footer=off <<'EOF'
\echo tbl_kalendar
SELECT to_char(dat_datum, 'YYYY-MM-DD') AS dat_datum, txt_popis, bol_sviatok, bol_readonly
  FROM tbl_kalendar ORDER BY dat_datum;
\echo tbl_diagnozy
SELECT * FROM tbl_diagnozy ORDER BY txt_kod_diagnozy;
\echo tbl_vyrazstdtexty
SELECT * FROM tbl_vyrazstdtexty ORDER BY id_vyraz;
\echo tbl_standartnetexty
SELECT id_std_text, txt_nazov, txt_umiestnenie, mem_std_text, bol_header, bol_dekurz
  FROM tbl_standartnetexty ORDER BY id_std_text;
EOF
}

demo=$(mktemp -d "${TMPDIR:-/tmp}/halvora-demo-XXXXXX")
"$build/tools/mkdemo/mkdemo" "$demo"
# Square brackets enclose the connect text: the INI reading would take off double quotes. The
# file is in code page 1250 with CR LF, which the edit keeps.
connect="ODBC;DRIVER={HalvPostgreSQL};SERVER=127.0.0.1;PORT=$port;DATABASE=halv;UID=halv;PWD=$password"
ini=$demo/drive_c/KORVEN/Halvora/Halvora.ini
# The value goes to awk in its environment, not on its command line, and so unchanged.
value="LinkedDBPath=[$connect]" LC_ALL=C awk '
  BEGIN { value = ENVIRON["value"] }
  /^\[/ { if (in_db && !done) { print value "\r"; done = 1 } in_db = tolower($0) ~ /^\[database\]\r?$/ }
  in_db && tolower($0) ~ /^linkeddbpath=/ { if (!done) print value "\r"; done = 1; next }
  { print }
  END { if (!done) { if (!in_db) print "[Database]\r"; print value "\r" } }
' "$ini" >"$ini.new"
mv "$ini.new" "$ini"
# The driver named in the connect text, for this run alone: no system-wide entry is needed.
printf '[HalvPostgreSQL]\nDriver=%s\n' "$driver" >"$server/odbcinst.ini"

echo
echo "LinkedDBPath=[ODBC;DRIVER={HalvPostgreSQL};SERVER=127.0.0.1;PORT=$port;DATABASE=halv;UID=halv;PWD=...]"
echo
echo "Pred upgradom, na serveri:"
print_server | tee "$demo/server-before.txt"

args=("$@")
((${#args[@]})) || args=(/A /X /Q)
echo
echo "Spúšťam: ODBCSYSINI=$server WINEPREFIX=$demo $demo/drive_c/HalvUpg/HalvUpgr.exe ${args[*]}"
set +e
ODBCSYSINI="$server" WINEPREFIX="$demo" "$demo/drive_c/HalvUpg/HalvUpgr.exe" "${args[@]}"
code=$?
set -e

echo
echo "Po upgrade (návratový kód $code: 0 hotovo, 1 neprebehol, 2 zlyhal), na serveri:"
print_server | tee "$demo/server-after.txt"
if [[ -s "$demo/drive_c/Upg.log" ]]; then
  echo
  echo "C:\\Upg.log:"
  iconv -f CP1250 -t UTF-8 "$demo/drive_c/Upg.log" || cat "$demo/drive_c/Upg.log"
fi
echo
echo "Ukážka zostáva v $demo (porovnanie: diff $demo/server-before.txt $demo/server-after.txt);"
echo "server a jeho priečinok sa teraz zrušia."
exit "$code"
