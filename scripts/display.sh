# Sourced by the test and benchmark scripts: window tests need a display, so start a virtual
# one when there is none, and draw with Mesa's software rasteriser.
if [[ -z "${DISPLAY:-}" ]] && command -v Xvfb >/dev/null; then
  pitmaw_display=":$((90 + RANDOM % 150))"
  Xvfb "$pitmaw_display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  pitmaw_xvfb_pid=$!
  trap 'kill $pitmaw_xvfb_pid 2>/dev/null || true' EXIT
  export DISPLAY=$pitmaw_display
  sleep 1
fi
export LIBGL_ALWAYS_SOFTWARE=1
