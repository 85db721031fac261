#!/usr/bin/env bash
# The documentation's relative links all resolve, and the check finds the ones that do not: on
# a small tree where each kind of link is once good and once broken, it names exactly the
# broken ones and fails.
# usage: links_test.sh SOURCE_DIR
set -euo pipefail
source=$1
check=$source/scripts/check-doc-links.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

status=0
bash "$check" "$source" >"$scratch/out" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the repository's documentation has broken links:
$(cat "$scratch/out")"

# The fixture: README.md and docs/guide.md linking to each other, to pictures and to files that
# are missing; links in code and web addresses, which are no files, lead nowhere on purpose.
tree=$scratch/tree
mkdir -p "$tree/docs/images"
touch "$tree/LICENSE" "$tree/docs/images/shot.png" "$tree/docs/with blank.md"
cat >"$tree/README.md" <<'EOF'
# Fixture

See [the guide](docs/guide.md), [its part](docs/guide.md#part "a title") and
![a picture](docs/images/shot.png), [a blank](docs/with%20blank.md), [licence](LICENSE),
[from the root](/docs/guide.md), [this page](#fixture), [the web](https://example.invalid/gone.md).
A [missing page](docs/missing.md) and ![a missing picture](docs/images/gone.png) on one line.

`[in code](code-span-missing.md)`

```
[in a fence](fence-missing.md)
```

    [indented code](indented-missing.md)

[ref]: docs/absent.md
[good-ref]: docs/guide.md
EOF
cat >"$tree/docs/guide.md" <<'EOF'
# Guide

Back to the [README](../README.md), a picture ![here](images/shot.png), and one
![that is not there](images/shot.jpg).

~~~
[tilde fence](tilde-missing.md)
~~~
EOF
cat >"$scratch/expected" <<'EOF'
README.md:6: docs/missing.md
README.md:6: docs/images/gone.png
README.md:16: docs/absent.md
docs/guide.md:4: images/shot.jpg
EOF

status=0
bash "$check" "$tree" >"$scratch/found" 2>"$scratch/err" || status=$?
[ "$status" -eq 1 ] || fail "exit status $status on the fixture with broken links, not 1"
diff -u "$scratch/expected" "$scratch/found" >"$scratch/diff" ||
    fail "the broken links named differ from the fixture's:
$(cat "$scratch/diff")"
grep -q "4 of 13 relative links lead nowhere" "$scratch/err" ||
    fail "stderr does not count the broken links: $(cat "$scratch/err")"

[ "$failures" -eq 0 ] || exit 1
echo "every relative link of the documentation resolves; broken ones are named"
