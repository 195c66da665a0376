# `make run` and `make test` are the README's two commands for a machine that has make; the
# scripts they call need only bash, and install make with the rest.
.PHONY: run test win32 package package-win32 asan fuzz bench bench-headline clean

# Only what the program needs: no test, benchmark or fuzzing packages.
run:
	scripts/run

test:
	scripts/test

win32:
	scripts/test-win32

# build/default/packages/velmora_<version>_amd64.deb
package:
	scripts/install-deps build test desktop install
	cmake --preset default
	cmake --build --preset default -j2 --target velmora velmora-cli velmora_icons velmora_install_data
	cd build/default && cpack -G DEB

# build/win32/packages/velmora-<version>-win64.zip and velmora-<version>-win64.exe (installer)
package-win32:
	scripts/install-deps build win32
	cmake --preset win32
	cmake --build --preset win32 -j2
	cd build/win32 && cpack

asan:
	scripts/install-deps build test desktop
	cmake --preset asan -DVELMORA_WERROR=ON
	cmake --build --preset asan -j$$(nproc)
	ctest --preset asan -j$$(nproc)

fuzz:
	scripts/fuzz

bench:
	scripts/install-deps build test desktop bench
	cmake --preset default
	cmake --build --preset default -j$$(nproc)
	build/default/bench/velmora-bench
	bench/peers.sh
	bench/startup.sh
	bench/startup_breakdown.sh
	bench/keystroke.sh
	bench/soak.sh
	bench/secrets.sh

# The figures every change to the engine, a host or start-up is measured by (a few minutes).
bench-headline:
	scripts/install-deps build test desktop bench
	cmake --preset default
	cmake --build --preset default -j$$(nproc) --target velmora velmora-cli velmora-bench \
	  velmora-startup-probe velmora-print-start-document velmora-floor-window send-close-request
	bench/headline.sh

clean:
	rm -rf build
