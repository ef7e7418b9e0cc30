# FenBulwark build commands. `make run` plays, `make test` checks.
PACKAGES := build-essential cmake clang clang-format \
  libsqlite3-dev libssl-dev libglm-dev nlohmann-json3-dev librecast-dev \
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libasound2-dev libepoxy-dev libvorbis-dev fonts-nanum \
  libtinygltf-dev libstb-dev libgl1-mesa-dri libglx-mesa0 \
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev \
  xvfb xauth mono-runtime mono-mcs python3 locales
# Locales that tests use to prove numbers never follow the process locale.
LOCALES := de_DE.UTF-8 ko_KR.UTF-8
JOBS ?= $(shell nproc)

.PHONY: deps run test bench fuzz fuzz-run format format-check build-debug build-release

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

# Only the game and what it links: the benchmarks, tests and content tools build with their own commands.
run: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target fenbulwark
	./build/release/fenbulwark $(ARGS)

test: build-debug
	ctest --preset debug -j $(JOBS)

# Every benchmark program, then each ratio beside its goal; the window benchmarks get an Xvfb display where there
# is none.
bench: build-release
	@if [ -n "$$DISPLAY" ]; then python3 bench/run_all.py build/release/bench; \
	else xvfb-run -a -s "-screen 0 1280x720x24" python3 bench/run_all.py build/release/bench; fi

# Builds every libFuzzer target, then runs each for FUZZ_SECONDS on a scratch corpus seeded from the corpus
# folder beside its source (corpus_<kind> or <kind>_corpus where one folder holds several targets; deep nesting
# needs long inputs: the scene and template target reads up to 1 MiB);
# FUZZ_TARGETS narrows the list. A crash stops the run and leaves its input in build/fuzz/.
FUZZ_SECONDS ?= 60

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	@$(MAKE) --no-print-directory fuzz-run

fuzz-run:
	@for t in $(or $(FUZZ_TARGETS),$(notdir $(wildcard build/fuzz/fuzz/fen_fuzz_*))); do \
	  area=$$(grep -l "fen_fuzz($$t " fuzz/*/CMakeLists.txt | head -n 1 | xargs -r dirname); \
	  mkdir -p build/fuzz/corpus/$$t; \
	  seeds=""; if [ -n "$$area" ]; then for d in "$$area/corpus_$${t##*_}" "$$area/$${t##*_}_corpus" "$$area/corpus"; do \
	    [ -d "$$d" ] && { seeds="$$d"; break; }; done; fi; \
	  flags=""; case $$t in fen_fuzz_scene_template) flags="-max_len=1048576";; esac; \
	  echo "fuzz: $$t for $(FUZZ_SECONDS) s"; \
	  (cd build/fuzz && ./fuzz/$$t corpus/$$t $${seeds:+../../$$seeds} -max_total_time=$(FUZZ_SECONDS) \
	     $$flags -print_final_stats=1 > fuzz-$$t.log 2>&1) \
	    || { echo "fuzz: $$t failed; see build/fuzz/fuzz-$$t.log"; exit 1; }; \
	done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Fails, naming the lines, when a tracked source is not formatted as .clang-format says.
format-check:
	@git ls-files '*.cpp' '*.h' | xargs -P $(JOBS) -n 50 clang-format --dry-run --Werror
