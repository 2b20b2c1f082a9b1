#!/usr/bin/env bash
# The menu as a login shell: Ctrl-Z typed around launches, as fast as it goes.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/login_lib.sh"

storm 'C-z'
e2e_finish
