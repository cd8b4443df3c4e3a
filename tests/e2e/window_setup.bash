# Sourced by the window tests once `here` is their folder: a scratch folder
# ($work, gone at exit) and a virtual display with software OpenGL.
# Usage: source "$here/window_setup.bash" "TEST NAME" [MORE TOOLS...]
window_test=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for tool in xvfb-run "$@"; do
  command -v "$tool" >/dev/null || { echo "$window_test: $tool is missing (tools/setup.sh installs it)"; exit 1; }
done
export LIBGL_ALWAYS_SOFTWARE=1
export LSAN_OPTIONS=suppressions=$here/render_lsan.supp
