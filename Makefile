# FenBulwark build commands. `make run` plays, `make test` checks.
PACKAGES := build-essential cmake clang clang-format \
  libsqlite3-dev libssl-dev libglm-dev nlohmann-json3-dev librecast-dev \
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libepoxy-dev libvorbis-dev fonts-nanum \
  libtinygltf-dev libstb-dev libgl1-mesa-dri libglx-mesa0 \
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev \
  xvfb xauth mono-runtime mono-mcs python3 locales
# Locales that tests use to prove numbers never follow the process locale.
LOCALES := de_DE.UTF-8 ko_KR.UTF-8
JOBS ?= $(shell nproc)

.PHONY: deps run test bench fuzz format build-debug build-release

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -z "$$missing" ]; then echo "deps: all packages present"; \
	elif [ "$$(id -u)" = "0" ]; then DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing \
	  || { apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; }; \
	else echo "deps: missing packages; run:"; echo "  sudo apt-get install -y $$missing"; exit 1; fi
	@for l in $(LOCALES); do \
	  if ! locale -a 2>/dev/null | grep -qi "^$$(echo $$l | sed 's/UTF-8/utf8/')$$"; then \
	    if [ "$$(id -u)" = "0" ]; then \
	      grep -q "^$$l UTF-8" /etc/locale.gen 2>/dev/null || echo "$$l UTF-8" >> /etc/locale.gen; \
	      locale-gen >/dev/null 2>&1 || echo "deps: could not generate $$l (its tests will skip)"; \
	    else echo "deps: locale $$l missing (its tests will skip); run: sudo locale-gen $$l"; fi; \
	  fi; \
	done

build-debug: deps
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)

build-release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

run: build-release
	./build/release/fenbulwark $(ARGS)

test: build-debug
	ctest --preset debug -j $(JOBS)

bench: build-release
	@for b in build/release/bench/fen_bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i
