# Shared by scripts/package and scripts/check-package: the Debian package
# of a build folder, made by CPack from the install rules
# (cmake/KestravaneInstall.cmake).

# kv_make_package <build folder> <output folder>: packs the built programs
# and data; prints the path of the .deb.
kv_make_package() {
  local build="$1" out="$2" debs
  mkdir -p "$out"
  if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log" >&2
    echo "package: cpack failed (see above)" >&2
    return 1
  fi
  debs=("$out"/*.deb)
  if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "package: cpack made no single .deb in $out" >&2
    return 1
  fi
  echo "${debs[0]}"
}
