# Sourced by the tools' tests: a scratch tree ($tree, gone when the test exits), `put` to write a
# file into it and `problem` to report a failure; a test ends with `((failures == 0))`.

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0

problem() {
    echo "FAILED: $1" >&2
    failures=$((failures + 1))
}

# put FILE LINE...: writes the lines to FILE in the tree.
put() {
    mkdir -p "$(dirname "$tree/$1")"
    printf '%s\n' "${@:2}" >"$tree/$1"
}
