#!/bin/sh
# The long form of the kill test: 100 imports killed at random moments of their store, each
# leaving whole visits only. The suite runs a few; this runs what the register promises.
set -e
build=${1:-build/release}
MIRUME_IMPORT_KILLS=${MIRUME_IMPORT_KILLS:-100} LANG=C.UTF-8 \
    "$build/clients/clients_register_test" --gtest_filter='RegisterFile.AnImportKilled*'
