#!/usr/bin/env bash
# The code's layout is .clang-format's, as clang-format 14 (Debian 12) lays it out.
#   scripts/format.sh          lays out every C++ file of src/, tests/ and bench/ in place
#   scripts/format.sh --check  changes nothing; names each file whose layout differs and fails
# QUELLORA_CLANG_FORMAT names another clang-format program. Another major version lays some
# constructs out differently, so the check refuses it rather than report files that are fine.
set -euo pipefail
cd "$(dirname "$0")/.."
CF=${QUELLORA_CLANG_FORMAT:-}
if [ -z "$CF" ]; then
    for c in clang-format-14 clang-format; do
        if command -v "$c" >/dev/null; then CF=$c; break; fi
    done
fi
if [ -z "$CF" ] || ! command -v "$CF" >/dev/null; then
    echo "clang-format 14 is missing: bash scripts/deps.sh clang-format-14 installs it" >&2
    exit 2
fi
version=$("$CF" --version 2>&1 || true)
if ! [[ $version =~ version\ 14\. ]]; then
    echo "$CF is not clang-format 14 ($version): set QUELLORA_CLANG_FORMAT" >&2
    exit 2
fi
mapfile -d '' files < <(find src tests bench -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ "${1:-}" != "--check" ]; then
    "$CF" -i --style=file "${files[@]}"
    exit 0
fi
# One clang-format over every file; it names each place that differs, the files are told once.
status=0
out=$("$CF" --style=file --dry-run --Werror "${files[@]}" 2>&1) || status=$?
bad=$(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$out" | sort -u)
if [ -n "$bad" ]; then
    sed 's/$/: not laid out as .clang-format says (scripts\/format.sh lays it out)/' <<<"$bad"
    exit 1
fi
if [ "$status" -ne 0 ]; then
    echo "$out" >&2 # clang-format could not check (a broken .clang-format, a file it cannot read)
    exit 2
fi
echo "${#files[@]} files laid out as .clang-format says"
