#!/usr/bin/env bash
# Checks that every relative link and picture of the documentation points at something that
# exists: README.md, CONTRIBUTING.md and docs/*.md of ROOT (default: this repository).
# Web addresses and in-page anchors are left alone; text in code (fenced blocks, `spans`) is
# no link. Prints each broken link as PAGE:LINE: TARGET and exits 1 if there is any.
#   scripts/check-doc-links.sh [ROOT]
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

pages=()
for page in README.md CONTRIBUTING.md docs/*.md; do
    [ -f "$page" ] && pages+=("$page")
done
if [ ${#pages[@]} -eq 0 ]; then
    echo "check-doc-links: no README.md, CONTRIBUTING.md or docs/*.md in $root" >&2
    exit 2
fi

# PAGE<TAB>LINE<TAB>TARGET for each inline link or picture, ](target), and each reference
# definition, [name]: target.
links() {
    awk -v OFS='\t' '
        FNR == 1 { fence = "" }
        match($0, /^ ? ? ?(```+|~~~+)/) {
            mark = substr($0, RSTART, RLENGTH); sub(/^ +/, "", mark)
            if (fence == "") { fence = substr(mark, 1, 3) } else if (substr(mark, 1, 3) == fence) { fence = "" }
            next
        }
        fence != "" { next }
        /^    / && !/^    *[-*+] / && prev_blank { next }
        {
            prev_blank = ($0 ~ /^[[:space:]]*$/)
            text = $0
            gsub(/`+[^`]*`+/, "", text)
            if (match(text, /^ ? ? ?\[[^]]+\]:[ \t]+/)) {
                print FILENAME, FNR, substr(text, RSTART + RLENGTH)
                next
            }
            while (match(text, /\]\([^)]*\)/)) {
                print FILENAME, FNR, substr(text, RSTART + 2, RLENGTH - 3)
                text = substr(text, RSTART + RLENGTH)
            }
        }
    ' "$@"
}

broken=0
checked=0
while IFS=$'\t' read -r page line target; do
    # <target> and a "title" after the target are no part of the path.
    target=${target#<}
    target=${target%%>*}
    target=${target%% *}
    case $target in
        '' | '#'* | [A-Za-z]*:*) continue ;; # an anchor of the page itself, a web address
    esac
    path=${target%%#*}
    path=${path%%\?*}
    path=$(printf '%b' "${path//%/\\x}")
    case $path in
        /*) resolved=.$path ;;
        *) resolved=$(dirname "$page")/$path ;;
    esac
    checked=$((checked + 1))
    if [ ! -e "$resolved" ]; then
        echo "$page:$line: $target"
        broken=$((broken + 1))
    fi
done < <(links "${pages[@]}")

if [ $broken -ne 0 ]; then
    echo "check-doc-links: $broken of $checked relative links lead nowhere" >&2
    exit 1
fi
echo "check-doc-links: all $checked relative links of ${#pages[@]} pages resolve"
