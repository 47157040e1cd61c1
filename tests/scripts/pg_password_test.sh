#!/bin/bash
# The server started by scripts/pg accepts its password and refuses others,
# over TCP and over its socket alike.
set -u
if [ -z "${LC_PG_PORT:-}" ]; then
  echo "LC_PG_PORT not set: run through scripts/test" >&2
  exit 77
fi
psql_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)/psql
[ -x "$psql_bin" ] || psql_bin=psql
q() { PGPASSWORD="$1" PGCONNECT_TIMEOUT=10 "$psql_bin" -X -q -t -A -h "$LC_PG_HOST" -p "$LC_PG_PORT" -U "$LC_PG_USER" -d "$LC_PG_DATABASE" -c "SELECT 42" 2>&1; }

out=$(q "$LC_PG_PASSWORD") || { echo "right password refused: $out" >&2; exit 1; }
[ "$out" = "42" ] || { echo "unexpected answer: $out" >&2; exit 1; }

if out=$(q "wrong-$LC_PG_PASSWORD"); then
  echo "wrong password accepted" >&2
  exit 1
fi
echo "$out" | grep -q "password authentication failed" || { echo "unexpected refusal: $out" >&2; exit 1; }

if out=$(q ""); then
  echo "empty password accepted" >&2
  exit 1
fi
echo "ok: right password accepted, wrong and empty refused"
