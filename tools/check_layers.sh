#!/usr/bin/env bash
# Checks that folders under src/ (and tools/) include one another only downwards, in the direction
# ARCHITECTURE.md draws. Prints every include edge by folder, then each edge against the direction,
# and fails if there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

# What each folder may include besides itself.
declare -A allowed=(
  [core]=""
  [net]="core"
  [config]="core net"
  [audio]="core net config"
  [world]="core"
  [shell]="core net config audio"
  [screens]="core net config audio shell"
  [game]="core net config audio world shell screens"
  [platform]="core net config audio shell"
  [app]="core net config audio world shell screens game platform"
  [tools]="core net config world"
)

bad=0
declare -A edges=()
check() {  # folder file
  local folder=$1 file=$2 target
  while IFS= read -r target; do
    [ -d "src/$target" ] || continue
    [ "$target" = "$folder" ] && continue
    edges["$folder -> $target"]=1
    if ! [[ " ${allowed[$folder]} " == *" $target "* ]]; then
      echo "against the direction: $file includes \"$target/...\""
      bad=1
    fi
  done < <(sed -n 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^/"]*\)/.*|\1|p' "$file")
}

for dir in src/*/; do
  folder=$(basename "$dir")
  if [ -z "${allowed[$folder]+set}" ]; then
    echo "src/$folder is not placed in the layers: add it to tools/check_layers.sh and ARCHITECTURE.md"
    bad=1
    continue
  fi
  while IFS= read -r -d '' file; do check "$folder" "$file"; done \
    < <(find "$dir" -type f \( -name '*.cpp' -o -name '*.hpp' \) -print0)
done
while IFS= read -r -d '' file; do check tools "$file"; done \
  < <(find tools -type f \( -name '*.cpp' -o -name '*.hpp' \) -print0)

printf '%s\n' "${!edges[@]}" | sort | sed 's/^/edge: /'
if [ "$bad" -ne 0 ]; then
  echo "Folder layering: FAILED"
  exit 1
fi
echo "Folder layering: every include goes downwards"
