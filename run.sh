#!/usr/bin/env bash
# Orvane: set up, build, test, benchmark and run the demo.
#   ./run.sh demo              render the built-in Cornell box to cornell.png
#   ./run.sh test [--sanitize] build and run every test (ASan + UBSan with --sanitize)
#   ./run.sh test --tsan       build with ThreadSanitizer and run the tests that use threads
#   ./run.sh bench             build in Release and run the benchmarks
#   ./run.sh fuzz [seconds]    build with clang and run every fuzz target
#   ./run.sh lint [--all]      clang-format and clang-tidy on the files changed against main
#                              (--all: on the whole tree)
#   ./run.sh package           build in Release; the Debian package and orvane-setup in dist/
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
JOBS=$(nproc)

# Debian packages the project builds with (see the table in README.md).
PACKAGES=(cmake g++ make pkg-config zlib1g-dev libjpeg-dev libpng-dev libopenexr-dev libassimp-dev
          libgl-dev libglu1-mesa-dev libegl-dev qt6-base-dev libqt6opengl6-dev libembree-dev libcli11-dev
          libgtest-dev libgmock-dev libbenchmark-dev xvfb)
PACKAGES+=(nlohmann-json3-dev)  # glTF JSON of baked scenes
PACKAGES+=(libxkbcommon-dev)  # Qt windows: dialogs, preview
PACKAGES+=(python3-dev pybind11-dev)  # orvane script and the orvane Python module
PACKAGES+=(libgl1-mesa-dri libegl-mesa0)  # Mesa's llvmpipe: the preview draws headless through EGL
PACKAGES+=(python3)             # the build's include check (cmake/check_layers.py)
PACKAGES+=(slurm-wlm munge)     # orvane farm: its test and benchmark run a one-node cluster of their own

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "run.sh: installing ${missing[*]}" >&2
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# The Khronos glTF validator (npm gltf-validator) in the build folder the
# tests use, where npm is there and the package is not yet; the tests that
# check baked glTF files skip with a message without it.
install_gltf_validator() {  # [--sanitize]
  local dir="$ROOT/build"
  [ "${1:-}" = "--sanitize" ] && dir="$ROOT/build-sanitize"
  [ -f "$dir/tools/node_modules/gltf-validator/package.json" ] && return 0
  if ! command -v npm >/dev/null 2>&1; then
    echo "run.sh: npm is missing, so baked glTF files are not validated" >&2
    return 0
  fi
  mkdir -p "$dir/tools"
  npm install --prefix "$dir/tools" --no-audit --no-fund --silent gltf-validator >/dev/null ||
    echo "run.sh: could not install gltf-validator; baked glTF files are not validated" >&2
}

configure_and_build() {  # build-dir build-type extra-cmake-args...
  local dir=$1 type=$2; shift 2
  cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}

# The tests ./run.sh test --tsan runs.
TSAN_TESTS='OrvCriticalSection|OrvThread|OrvRand|PrivateProfile|WindowRepaint|RenderCycle|SolverWithPreview|PreviewDrawing|PreviewNavigation|GraphicsDevice'

# The Debian package (cpack) and the setup program with the files of
# installer/setup-files.txt appended (tools/pack-setup.sh), both in dist/.
# Both are checked on scratch folders: the package's dependencies resolve and
# its program, unpacked alone, solves every tutorial; the setup program
# installs into a clean folder, and the unpacked program without a shell of
# its own loads the installed one and solves a tutorial from there.
package() {
  local dir="$ROOT/build-package" dist="$ROOT/dist"
  configure_and_build "$dir" Release -DORV_BUILD_TESTS=OFF -DORV_BUILD_BENCH=OFF
  mkdir -p "$dist"
  (cd "$dir" && cpack -G DEB -B "$dir/cpack" >/dev/null)
  local deb
  deb=$(ls -t "$dir"/cpack/*.deb | head -n 1)
  cp "$deb" "$dist/"
  deb="$dist/$(basename "$deb")"
  local tree="$dir/setup-tree"
  rm -rf "$tree"
  cmake --install "$dir" --prefix "$tree" >/dev/null
  "$ROOT/tools/pack-setup.sh" "$tree" "$dist/orvane-setup"

  local scratch
  scratch=$(mktemp -d)
  apt-get install --simulate -qq "$deb" >/dev/null
  dpkg-deb -x "$deb" "$scratch/root"
  local program="$scratch/root/usr/bin/orvane"
  for scene in "$scratch"/root/usr/share/orvane/tutorials/*.orvscene; do
    ORVANE_REGISTRY="$scratch/none" "$program" solve "$scene" --quiet --preset Draft >/dev/null
    echo "run.sh: the unpacked package solved $(basename "$scene")"
  done
  rm "$scratch"/root/usr/lib/orvane/plugins/OrvTools.so
  LD_LIBRARY_PATH="$scratch/root/usr/lib" ORVANE_REGISTRY="$scratch/registry" \
    "$dist/orvane-setup" --unattended --dest "$scratch/host" --accept-license >/dev/null 2>&1
  ORVANE_REGISTRY="$scratch/registry" "$program" solve "$scratch/host/orvane/tutorials/window-room.orvscene" \
    --quiet --preset Draft >/dev/null
  echo "run.sh: orvane-setup installed into a clean folder; the host loaded its shell and solved window-room.orvscene"
  rm -rf "$scratch"

  echo "Depends: $(dpkg-deb -f "$deb" Depends)"
  echo "$deb"
  echo "$dist/orvane-setup"
}

cmd=${1:-}
shift || true
case "$cmd" in
  test)
    # The sweep over real scenes reads Debian's assimp test corpus.
    PACKAGES+=(assimp-testmodels)
    install_missing
    [ "${1:-}" = "--tsan" ] || install_gltf_validator "$@"
    if [ "${1:-}" = "--tsan" ]; then
      # The suites whose tests run threads: locks and threads, the render
      # cycle's shared solve, and the preview drawing while the solver works.
      cmake -S "$ROOT" -B "$ROOT/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_TSAN=ON -DORV_BUILD_BENCH=OFF >/dev/null
      cmake --build "$ROOT/build-tsan" -j "$JOBS" --target platform_tests system_tests modules_tests interface_tests
      # Mesa's software rasteriser is not built for the checker: drawing on
      # the calling thread (no rasteriser threads) keeps its own locking out
      # of the reports.
      export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 LP_NUM_THREADS=0
      ctest --test-dir "$ROOT/build-tsan" --output-on-failure -j "$JOBS" -R "$TSAN_TESTS"
    elif [ "${1:-}" = "--sanitize" ]; then
      configure_and_build "$ROOT/build-sanitize" RelWithDebInfo -DORV_SANITIZE=ON -DORV_BUILD_BENCH=OFF
      export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
      # Python's and Qt's font stack's own allocations live until exit
      # (tests/support/lsan.supp).
      export LSAN_OPTIONS=suppressions="$ROOT/tests/support/lsan.supp":print_suppressions=0
      ctest --test-dir "$ROOT/build-sanitize" --output-on-failure -j "$JOBS"
    else
      configure_and_build "$ROOT/build" RelWithDebInfo
      ctest --test-dir "$ROOT/build" --output-on-failure -j "$JOBS"
    fi
    ;;
  bench)
    install_missing
    configure_and_build "$ROOT/build-release" Release -DORV_BUILD_TESTS=OFF
    status=0
    for b in "$ROOT"/build-release/bench/bench_*; do
      [ -x "$b" ] || continue
      echo "== $(basename "$b")"
      "$b" "$@" || status=1
    done
    exit $status
    ;;
  fuzz)
    # Every fuzz target for the given number of seconds each (default 60), on a
    # corpus kept in build-fuzz/corpus/<name>, seeded by seed_<name> if present.
    PACKAGES+=(clang libclang-rt-14-dev)
    install_missing
    seconds=${1:-60}
    CC=clang CXX=clang++ configure_and_build "$ROOT/build-fuzz" RelWithDebInfo \
      -DORV_FUZZ=ON -DORV_BUILD_TESTS=OFF -DORV_BUILD_BENCH=OFF
    status=0
    for t in "$ROOT"/build-fuzz/fuzz/fuzz_*; do
      [ -f "$t" ] && [ -x "$t" ] || continue
      name=$(basename "$t")
      corpus="$ROOT/build-fuzz/corpus/${name#fuzz_}"
      mkdir -p "$corpus"
      seed="$ROOT/build-fuzz/fuzz/seed_${name#fuzz_}"
      if [ -x "$seed" ]; then "$seed" "$corpus" || status=1; fi
      echo "== $name (${seconds} s)"
      "$t" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$ROOT/build-fuzz/" "$corpus" || status=1
    done
    exit $status
    ;;
  lint)
    # clang-format (--dry-run -Werror) and clang-tidy (.clang-tidy, every
    # finding an error). Without options: the C++ files changed against main
    # (the merge base with origin/main or main, else the last commit, plus
    # uncommitted and new files); a changed header is tidied through the .cpp
    # of its name and its own findings count, other headers' findings do not.
    # With --all: clang-format on every C++ file of the tree, clang-tidy on
    # every .cpp of the engine, host, platform, shell, apps, tools and python
    # folders, with the headers .clang-tidy names.
    if [ -n "${1:-}" ] && [ "$1" != "--all" ]; then
      echo "usage: ./run.sh lint [--all]" >&2
      exit 2
    fi
    PACKAGES+=(clang-format clang-tidy)
    install_missing
    # Configuring writes build/compile_commands.json for the tree as it is.
    cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    filter_args=()
    if [ "${1:-}" = "--all" ]; then
      mapfile -t files < <(git ls-files -- '*.cpp' '*.h' |
        grep -E '^(source|host|platform|shell|apps|tools|python|installer|tests|bench|fuzz)/' | sort -u)
      echo "run.sh lint: all ${#files[@]} C++ file(s)"
      mapfile -t units < <(printf '%s\n' "${files[@]}" |
        grep -E '^(source|host|platform|shell|apps|tools|python|installer)/.*[.]cpp$')
    else
      head=$(git rev-parse HEAD)
      base=$(git merge-base HEAD origin/main 2>/dev/null || git merge-base HEAD main 2>/dev/null || echo "$head")
      [ "$base" = "$head" ] && base=$(git rev-parse HEAD~1)
      mapfile -t files < <({ git diff --name-only --diff-filter=d "$base"; git ls-files --others --exclude-standard; } |
        grep -E '^(source|host|platform|shell|apps|tools|python|installer|tests|bench|fuzz)/.*\.(cpp|h)$' | sort -u)
      if [ ${#files[@]} -eq 0 ]; then
        echo "run.sh lint: no C++ files changed since ${base:0:12}"
        exit 0
      fi
      echo "run.sh lint: ${#files[@]} file(s) changed since ${base:0:12}"
      units=() headers=()
      for f in "${files[@]}"; do
        case "$f" in
          *.cpp) units+=("$f") ;;
          *.h) headers+=("$f"); [ -f "${f%.h}.cpp" ] && units+=("${f%.h}.cpp") ;;
        esac
      done
      filter='^$'
      [ ${#headers[@]} -gt 0 ] && filter="/($(printf '%s|' "${headers[@]}" | sed 's/[.]/[.]/g; s/|$//'))$"
      filter_args=(--header-filter="$filter")
    fi
    status=0
    clang-format --dry-run -Werror "${files[@]}" || status=1
    mapfile -t units < <(printf '%s\n' "${units[@]}" | sort -u)
    tidied=()
    for u in "${units[@]}"; do
      [ -n "$u" ] || continue
      # Files of targets this build does not configure (fuzz/) have no compile command.
      if ! grep -qF "\"$ROOT/$u\"" "$ROOT/build/compile_commands.json"; then
        echo "run.sh lint: $u is not in build/compile_commands.json; not tidied" >&2
        continue
      fi
      tidied+=("$u")
    done
    # One clang-tidy per unit, side by side; any finding fails the run.
    if [ ${#tidied[@]} -gt 0 ]; then
      printf '%s\0' "${tidied[@]}" |
        xargs -0 -n 1 -P "$JOBS" clang-tidy -p "$ROOT/build" --quiet --warnings-as-errors='*' \
          "${filter_args[@]}" --extra-arg=-Wno-unknown-warning-option 2>/dev/null || status=1
    fi
    [ $status -eq 0 ] && echo "run.sh lint: no findings"
    exit $status
    ;;
  package)
    PACKAGES+=(dpkg-dev)  # dpkg-shlibdeps: the Debian package's Depends
    install_missing
    package
    ;;
  demo)
    # The built-in Cornell box, calculated and rendered to cornell.png.
    install_missing
    configure_and_build "$ROOT/build" RelWithDebInfo
    "$ROOT/build/apps/orvane/orvane" render -o "$ROOT/cornell.png" "$@"
    ;;
  *)
    echo "usage: ./run.sh demo | test [--sanitize | --tsan] | bench [benchmark options] | fuzz [seconds] | lint [--all] | package" >&2
    exit 2
    ;;
esac
