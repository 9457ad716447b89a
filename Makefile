# Set-up and everyday commands. `make run` and `make test` install what is
# missing (scripts/bootstrap), build, then run the app or the tests.
.PHONY: run test build bootstrap asan tsan fuzz bench clean
ARGS ?=
FUZZ_SECONDS ?= 20

bootstrap:
	@scripts/bootstrap

build: bootstrap
	@cmake --preset default >/dev/null
	@cmake --build --preset default

run: build
	build/bin/tandrel $(ARGS)

test: build
	ctest --preset default

asan: bootstrap
	@cmake --preset asan-ubsan >/dev/null
	@cmake --build --preset asan-ubsan
	ctest --preset asan-ubsan

# The ThreadSanitizer build holds only the threaded tests and the tests that
# start loopback servers (the preset's target) and what they link; the
# AddressSanitizer build is clang's, the default gcc's.
tsan: bootstrap
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan
	ctest --preset tsan

fuzz: bootstrap
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz
	@scripts/run-fuzz build-fuzz/bin $(FUZZ_SECONDS)

bench: build
	build/bin/tandrel_bench

clean:
	rm -rf build build-asan build-tsan build-fuzz
