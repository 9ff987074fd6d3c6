#!/usr/bin/env bash
# The shared library exports the routines, the mv_ functions and the C++ API of namespace mervant,
# nothing else, and its SONAME carries the major version.
set -euo pipefail
library="$1"
major="$2"
soname="$(objdump -p "$library" | sed -n 's/^ *SONAME *//p')"
if [ "$soname" != "libmervant.so.$major" ]; then
  echo "SONAME is '$soname', not libmervant.so.$major"
  exit 1
fi
unexpected="$(nm -DC --defined-only "$library" | sed 's/^[0-9a-f]* [A-Za-z] //; s/@.*//' |
  grep -Ev '^([A-Z][A-Z0-9_]*|mv_[a-z0-9_]+|MERVANT_0|(typeinfo for |typeinfo name for |vtable for )?mervant::[A-Z][A-Za-z0-9_:]*(\(.*\))?( const)?)$' || true)"
if [ -n "$unexpected" ]; then
  echo "exported but not part of the interface:"
  echo "$unexpected"
  exit 1
fi
routines="$(nm -D --defined-only "$library" | grep -cE ' T [A-Z][A-Z0-9_]*@' || true)"
echo "$routines routines exported under their names"
