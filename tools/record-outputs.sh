#!/usr/bin/env bash
# Records what the program shows and writes, so that a change meant to keep behaviour can be
# compared byte for byte with `diff -r` against a recording made before it: the
# documentation's screens, two response graphs, the four reports of a dozen designs (every
# kind with every approximation, some with word lengths that overflow), an analysed outside
# cascade, the word-length search, the options and refusals added since and the target
# arithmetics. Builds nothing: give it a build folder that holds
# zelmorin, zel_screens and the fonts.
#   tools/record-outputs.sh BUILD_DIR OUTPUT_DIR
set -euo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 BUILD_DIR OUTPUT_DIR" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
repo=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
program="$build/zelmorin"

# The edges each kind asks for: pass band 1000..1500 Hz at 8000 Hz, the stop band beside it.
edges() {
    case "$1" in
        lp) echo "--pass 1000 --stop 1500" ;;
        hp) echo "--pass 1500 --stop 1000" ;;
        bp) echo "--pass 1000,1500 --stop 800,1800" ;;
        bs) echo "--pass 800,1800 --stop 1000,1500" ;;
    esac
}

# Word lengths per design: the defaults, a narrow arithmetic unit that overflows, short
# coefficients, and a 16-bit converter at full amplitude.
words() {
    case "$1" in
        0) echo "" ;;
        1) echo "--adc 12 --alu 14 --coeff 8" ;;
        2) echo "--adc 8 --alu 16 --coeff 10 --amplitude 127" ;;
        3) echo "--adc 16 --alu 32 --coeff 16 --sweep 100:4000:50" ;;
    esac
}

# One command: its output, its messages and its exit code, each in a file of its own.
record() {
    local name=$1
    shift
    local rc=0
    "$program" "$@" >"$out/$name.out" 2>"$out/$name.err" || rc=$?
    echo "$rc" >"$out/$name.rc"
}

mkdir -p "$out/reports"
index=0
for kind in lp hp bp bs; do
    for approx in butterworth chebyshev zolotarev; do
        # shellcheck disable=SC2046 # the option lists split into words on purpose
        set -- --kind "$kind" --approx "$approx" --fs 8000 $(edges "$kind") \
            --attenuation 40 --ripple 1 $(words $((index % 4)))
        for format in text json csv c; do
            record "reports/$kind-$approx.$format" design "$@" --format "$format"
        done
        index=$((index + 1))
    done
done

# The graph is drawn with the fonts beside the program, as the program finds them. The
# report names the graph's file as typed: a name relative to the output folder keeps the
# recording the same wherever it is made.
mkdir -p "$out/graph"
cd "$out"
record graph/lp-chebyshev design --kind lp --approx chebyshev --fs 8000 --pass 1000 --stop 1500 \
    --attenuation 40 --ripple 1 --amplitude 1000 --sweep 100:4000:50 \
    --graph graph/lp-chebyshev.png
record graph/bs-zolotarev design --kind bs --approx zolotarev --fs 8000 --pass 800,1800 \
    --stop 1000,1500 --attenuation 40 --ripple 1 --alu 14 --graph graph/bs-zolotarev.png

# A cascade designed elsewhere, analysed in every format, and the word-length search over a
# small grid (one thread, so that the recording does not depend on the machine).
mkdir -p analyse explore
# The reports name the file as typed: a copy under a relative name.
sos=analyse/scipy-sos.txt
cp "$repo/tests/fixtures/scipy_bandpass/sos.txt" "$sos"
for format in text json csv c; do
    record "analyse/bp-scipy.$format" analyse --sos "$sos" --fs 8000 --kind bp \
        --pass 1000,1500 --stop 800,1800 --sweep 100:3900:50 --format "$format"
done
for format in text json csv; do
    record "explore/lp-chebyshev.$format" explore --kind lp --approx chebyshev --fs 8000 \
        --pass 1000 --stop 1500 --attenuation 40 --ripple 1 --coeff 8:12 --alu 14:18 \
        --adc 10:12 --jobs 1 --format "$format"
done
record explore/bp-scipy-map explore --sos "$sos" --fs 8000 --kind bp --pass 1000,1500 \
    --stop 800,1800 --attenuation 35 --ripple 1 --coeff 10:12 --alu 16:18 --adc 12:12 \
    --jobs 1 --map explore/bp-scipy-map.png
# The benchmark's grid at full size, 325 combinations of 17 sections, with both roundings: on
# every core, as its results do not depend on the number of threads.
for format in text json csv; do
    record "explore/lp-zolotarev-grid.$format" explore --kind lp --approx zolotarev --fs 8000 \
        --pass 250 --stop 252 --attenuation 160 --ripple 0.001 --sweep 1:4000:4 --coeff 4:16 \
        --alu 8:32 --quantise truncate,nearest --format "$format"
done

# What the commands have learnt since: the default sweep over every band, a given run length,
# nearest rounding, a named header, margins and the rounding axis of the search, an elliptic
# band-pass whose slowest pole lengthens the runs, and refusals of values from a file.
mkdir -p options
for format in text json csv c; do
    record "options/hp-default-sweep.$format" design --kind hp --approx zolotarev --fs 48000 \
        --pass 1500 --stop 1000 --attenuation 40 --ripple 1 --format "$format"
    record "options/lp-nearest-samples.$format" design --kind lp --approx chebyshev --fs 8000 \
        --pass 1000 --stop 1500 --attenuation 40 --ripple 1 --quantise nearest --samples 900 \
        --coeff 10 --sweep 100:3900:100 --format "$format"
done
record options/lp-named.c design --kind lp --approx butterworth --fs 8000 --pass 1000 \
    --stop 1500 --attenuation 40 --ripple 1 --sweep 100:3900:100 --format c --name lowpass
bandpass=options/ellip-bandpass.txt
cp "$repo/tests/fixtures/scipy_ellip_bandpass/sos.txt" "$bandpass"
for format in text json csv c; do
    record "options/ellip-bandpass.$format" analyse --sos "$bandpass" --fs 48000 --kind bp \
        --pass 4000,8000 --stop 3000,10000 --adc 16 --alu 32 --amplitude 20000 --format "$format"
done
for format in text json csv; do
    record "options/ellip-bandpass-explore.$format" explore --sos "$bandpass" --fs 48000 \
        --kind bp --pass 4000,8000 --stop 3000,10000 --attenuation 47.5 --ripple 0.7 \
        --adc 16 --alu 15:16 --amplitude 20000 --coeff 10:12 --quantise truncate,nearest \
        --margin 0.05 --jobs 1 --format "$format"
done
record options/ellip-bandpass-map explore --sos "$bandpass" --fs 48000 --kind bp \
    --pass 4000,8000 --stop 3000,10000 --attenuation 47.5 --ripple 0.7 --adc 14:16 \
    --alu 14:17 --amplitude 4000 --coeff 9:12 --jobs 1 --map options/ellip-bandpass-map.png
record options/refused-sweep design --kind lp --approx chebyshev --fs 8000 --pass 1000 \
    --stop 1500 --attenuation 40 --ripple 1 --sweep 3000:100:50
record options/refused-kind analyse --sos "$bandpass" --fs 48000 --kind hp
"$program" design --kind lp --approx chebyshev --fs 8000 --pass 1000 --stop 1500 \
    --attenuation 40 --ripple 1 --sweep 100:3900:100 --format json |
    sed 's/"aluBits": 24/"aluBits": 65537/' >options/wide-alu.json
record options/refused-file-value analyse --sos options/wide-alu.json --fs 8000 --kind lp

# The target arithmetics: the band-pass designed elsewhere on each of them in every report,
# and the refusals of words an arithmetic does not have.
mkdir -p arithmetics
for arithmetic in cmsis-q15 cmsis-fast-q15 cmsis-q31 cmsis-fast-q31 df1 tdf2; do
    for format in text json csv; do
        record "arithmetics/bp-scipy-$arithmetic.$format" analyse --sos "$sos" --fs 8000 \
            --kind bp --pass 1000,1500 --stop 800,1800 --sweep 100:3900:50 --amplitude 1000 \
            --arithmetic "$arithmetic" --format "$format"
    done
done
record arithmetics/df1-words analyse --sos "$sos" --fs 8000 --kind bp --pass 1000,1500 \
    --stop 800,1800 --sweep 100:3900:100 --arithmetic df1 --coeff 12 --data 14 --acc 28 \
    --rounding nearest --overflow wrap --format json
record arithmetics/refused-alu analyse --sos "$sos" --fs 8000 --kind bp --arithmetic cmsis-q15 \
    --alu 16
record arithmetics/refused-data analyse --sos "$sos" --fs 8000 --kind bp --pass 1000,1500 \
    --arithmetic df1 --data 8

"$build/zel_screens" "$out/screens" >/dev/null
