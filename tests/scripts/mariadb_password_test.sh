#!/bin/bash
# The server started by scripts/mariadb accepts the test user's password and
# refuses others, listens on the loopback address only, and keeps the test
# database's text in four-byte UTF-8.
set -u
if [ -z "${LC_MARIADB_PORT:-}" ]; then
  echo "LC_MARIADB_PORT not set: run through scripts/test" >&2
  exit 77
fi
q() {
  mariadb --no-defaults --default-character-set=utf8mb4 --connect-timeout=10 -N -B -h "$LC_MARIADB_HOST" -P "$LC_MARIADB_PORT" \
    -u "$LC_MARIADB_USER" --password="$1" "$LC_MARIADB_DATABASE" -e "$2" 2>&1
}

out=$(q "$LC_MARIADB_PASSWORD" "SELECT 42") || { echo "right password refused: $out" >&2; exit 1; }
[ "$out" = "42" ] || { echo "unexpected answer: $out" >&2; exit 1; }

for wrong in "wrong-$LC_MARIADB_PASSWORD" ""; do
  if out=$(q "$wrong" "SELECT 42"); then
    echo "wrong password '${wrong:0:6}...' accepted" >&2
    exit 1
  fi
  echo "$out" | grep -q "Access denied" || { echo "unexpected refusal: $out" >&2; exit 1; }
done

# Only the loopback address listens on the server's port.
addresses=$(ss -Hltn "sport = :$LC_MARIADB_PORT" | awk '{print $4}' | sort -u)
[ "$addresses" = "127.0.0.1:$LC_MARIADB_PORT" ] || { echo "listens on: $addresses" >&2; exit 1; }

out=$(q "$LC_MARIADB_PASSWORD" "SELECT @@character_set_database, HEX(CONVERT('😀' USING utf8mb4))")
[ "$out" = $'utf8mb4\tF09F9880' ] || { echo "unexpected character set: $out" >&2; exit 1; }
echo "ok: right password accepted, wrong and empty refused, loopback only, utf8mb4"
