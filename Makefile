# The two commands a fresh machine needs: `make run` and `make test`.
.PHONY: run test win32 asan fuzz bench clean

# Only what the program needs: no test, benchmark or fuzzing packages.
run:
	scripts/install-deps build desktop
	cmake --preset app
	cmake --build --preset app -j2 --target velmora send-close-request
	scripts/run

test:
	scripts/test

win32:
	scripts/test-win32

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
	bench/keystroke.sh
	bench/soak.sh

clean:
	rm -rf build
