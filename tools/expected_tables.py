#!/usr/bin/env python3
"""Independent calculation of the response table and the section table of a low-pass
Chebyshev design, for the end-to-end test's expectations.

Written from the design and analysis rules alone, in plain Python floats (IEEE doubles, the
same libm): normalisation, order, poles, grouping, sections, section normalisation,
quantisation, the scaling pass and the fixed-point sweep with its reference run. Prints the
rows as the tables show them, exact-binary rounded, ready to paste into the test.

    tools/expected_tables.py [fs pass stop As Ap sweepStart sweepEnd sweepStep]
"""
import math
import sys
from decimal import ROUND_HALF_UP, Decimal

P = 3.14159
LN2 = math.log(2.0)
LN10 = math.log(10.0)


def round_even(x):
    """Nearest integer, halves to the even neighbour."""
    return int(round(x))


def trunc(x):
    return int(x)  # towards zero


def frac(x):
    return x - trunc(x)


def pow2(x):
    return math.exp(x * LN2)


def design(fs, pass_hz, stop_hz, As, Ap):
    # Normalisation of the low-pass specification.
    theta_p = (pass_hz / fs) * P
    theta_s = (stop_hz / fs) * P
    C = math.cos(theta_p) / math.sin(theta_p)
    S = (C * math.sin(theta_s)) / math.cos(theta_s)
    # Chebyshev order.
    Es = math.exp((As / 10) * LN10)
    Ep = math.exp((Ap / 10) * LN10)
    R = (Es - 1) / (Ep - 1)
    q = math.sqrt(R)
    r = math.sqrt(R - 1)
    v = (math.log(q + r) / LN10) / (math.log(S + math.sqrt(S * S - 1)) / LN10)
    n = round_even(v) if frac(v) == 0 else trunc(v) + 1
    # Poles.
    g = math.exp((Ap / 20) * LN10)
    u = math.exp((math.log((g + 1) / (g - 1)) * 1.0) / (2 * n))
    sh = (u - 1 / u) / 2
    ch = (u + 1 / u) / 2
    re, im = [], []
    for k in range(1, n + 1):
        theta = ((2 * k - 1) * P) / (2 * n)
        re.append(-sh * math.sin(theta))
        im.append(ch * math.cos(theta))
    # Grouping: bubble sort by |Im|, then pairs from entry 2m.
    swapped = True
    while swapped:
        swapped = False
        for i in range(n - 1):
            if abs(im[i + 1]) < abs(im[i]):
                re[i], re[i + 1] = re[i + 1], re[i]
                im[i], im[i + 1] = im[i + 1], im[i]
                swapped = True
    odd = frac(n / 2.0) != 0
    p0 = re[0] if odd else 0.0
    pairs = []
    for m in range(1, n // 2 + 1):
        j = 2 * m - 1
        pairs.append((-2 * re[j], re[j] * re[j] + im[j] * im[j]))
    # Low-pass sections: ([A2, A1, A0], [B2, B1, B0]).
    sections = []
    for b1, b0 in pairs:
        B = [(C * C - b1 * C) + b0, b0 * 2 - (C * 2) * C, (b1 * C + C * C) + b0]
        sections.append(([1.0, 2.0, 1.0], B))
    if odd:
        sections.append(([0.0, 1.0, 1.0], [0.0, (C + p0) * (-1), C - p0]))
    # Section normalisation.
    norm = []
    for A, B in sections:
        b = abs(B[2])
        factor = 1 / b
        for t in range(3):
            B[t] = B[t] / b
        a = abs(A[2])
        for t in range(3):
            A[t] = A[t] / a
        norm.append(factor * a)
    return sections, norm


def quantise(c, coeff_bits):
    """The value the fraction digits of c represent, with the integer part of c."""
    r = abs(frac(c))
    digits = []
    for _ in range(coeff_bits - 4):
        r = 2 * r
        if r > 1:
            digits.append(1)
            r = r - 1
        else:
            digits.append(0)
    s = 0.0
    for i, d in enumerate(digits, start=1):
        s = s + (pow2(-i) if d else 0.0)
    t = frac(c)
    whole = float(trunc(c))
    if whole < 0 or t < 0:
        s = -s
    return whole + s


class Cascade:
    def __init__(self, sections, norm, gains, alu_bits):
        self.sections = sections
        self.norm = norm
        self.gains = gains
        self.limit = pow2(alu_bits - 1)
        self.clear()

    def clear(self):
        count = len(self.sections)
        self.s1 = [0.0] * count
        self.s2 = [0.0] * count

    def float_step(self, x):
        outs = []
        for k, (A, B) in enumerate(self.sections):
            g = self.norm[k]
            y = g * x + self.s1[k]
            self.s1[k] = g * A[1] * x - B[1] * y + self.s2[k]
            self.s2[k] = g * A[0] * x - B[0] * y
            outs.append(y)
            x = y
        return outs

    def alu(self, v):
        if abs(round_even(v)) > 32765:
            v = 32765.0 if v > 0 else -32765.0
        if abs(round_even(v)) > self.limit:
            v = self.limit if v > 0 else -self.limit
        return float(round_even(v))

    def fixed_step(self, x):
        for k, (A, B) in enumerate(self.sections):
            g = (1 / self.gains[k]) * self.norm[k]
            y = self.alu(g * x + self.s1[k])
            self.s1[k] = self.alu(g * A[1] * x - B[1] * y + self.s2[k])
            self.s2[k] = self.alu(g * A[0] * x - B[0] * y)
            x = self.alu(y)
        return x


def analyse(sections, norm, fs, pass_hz, amplitude, adc_bits, alu_bits, coeff_bits, sweep):
    for A, B in sections:
        for t in range(3):
            A[t] = quantise(A[t], coeff_bits)
            B[t] = quantise(B[t], coeff_bits)
    period_count = round_even(fs * 8 / pass_hz)
    sample_count = min(round_even(fs / pass_hz * period_count), 6000)
    test_sample = float(round_even(amplitude))  # the low-pass test signal is constant

    # Scaling pass, floating point.
    cascade = Cascade(sections, norm, None, alu_bits)
    count = len(sections)
    peaks = [0.0] * count
    half = round_even(sample_count / 2)
    stored = 0
    full = False
    for n in range(1, sample_count + 1):
        outs = cascade.float_step(test_sample)
        if n > half:
            for k in range(count):
                full = stored >= 5999
                if full:
                    break
                peaks[k] = max(peaks[k], abs(outs[k]))
                stored += 1
        if full:
            break
    gains = []
    previous = amplitude
    for k in range(count):
        gains.append(peaks[k] / previous)
        previous = peaks[k]

    # Sweep and reference run, fixed point.
    cascade = Cascade(sections, norm, gains, alu_bits)
    start, end, step = sweep
    last_quarter = round_even(3 * sample_count / 4)
    first_threshold = round_even(pow2(adc_bits - 1)) / 100

    def run(sample, threshold, outputs):
        peak = 0.0
        settle = 0
        for n in range(1, sample_count + 1):
            outputs[n] = cascade.fixed_step(sample(n))
            if n >= last_quarter:
                if abs(peak - abs(outputs[n])) < threshold:
                    settle += 1
                    if settle > 20:
                        break
                if abs(outputs[n]) >= abs(outputs[n - 1]) and abs(outputs[n]) > peak:
                    peak = abs(outputs[n])
        return peak

    def sine(frequency):
        return lambda n: float(
            round_even(amplitude * math.sin(((frequency * 2) * P * n) / fs)))

    outputs = [0.0] * (sample_count + 1)
    responses = []
    frequency = start
    threshold = first_threshold
    while True:
        peak = run(sine(frequency), threshold, outputs)
        responses.append(peak)
        frequency += step
        threshold = peak / 50
        if not end > frequency:
            break
    cascade.clear()
    reference = run(lambda n: test_sample, first_threshold, [0.0] * (sample_count + 1))
    return gains, responses, reference


def fixed(value, decimals=5):
    """Fixed notation of the exact binary value, halves away from zero."""
    quantum = Decimal(1).scaleb(-decimals)
    return str(Decimal(value).quantize(quantum, rounding=ROUND_HALF_UP))


def exponent(value, digits=4):
    d = Decimal(value)
    if d == 0:
        return " 0." + "0" * (digits - 1) + "E+0000"
    e = d.adjusted()
    mantissa = (abs(d) / Decimal(10) ** e).quantize(
        Decimal(1).scaleb(-(digits - 1)), rounding=ROUND_HALF_UP)
    if mantissa >= 10:
        mantissa /= 10
        e += 1
        mantissa = mantissa.quantize(Decimal(1).scaleb(-(digits - 1)))
    sign = "-" if d < 0 else " "
    return f"{sign}{mantissa}E{'-' if e < 0 else '+'}{abs(e):04d}"


def db(amplitude, signal):
    ratio = max(amplitude / signal, 1e-4)
    return 20.0 * (math.log(ratio) / LN10)


if __name__ == "__main__":
    args = [float(a) for a in sys.argv[1:]] or [8000, 1000, 1500, 40, 1, 100, 3900, 100]
    fs, pass_hz, stop_hz, As, Ap, start, end, step = args
    adc_bits, alu_bits, coeff_bits = 12, 24, 16
    amplitude = float(round_even(pow2(adc_bits - 1)))
    sections, norm = design(fs, pass_hz, stop_hz, As, Ap)
    gains, responses, reference = analyse(sections, norm, fs, pass_hz, amplitude, adc_bits,
                                          alu_bits, coeff_bits, (start, end, step))
    point_count = round_even(trunc((end - start) / step))
    shown = min(point_count, len(responses))
    print(f"// reference amplitude {reference!r}, {len(responses)} measured, {shown} shown")
    print("// frequency, amplitude, relative, decibels")
    frequency = start
    for i in range(shown):
        a = responses[i]
        print(f'{{"{exponent(frequency)}", "{fixed(a):>12}", "{fixed(a / reference):>12}", '
              f'"{fixed(db(a, amplitude)):>12}"}},')
        frequency += step
    print("// section, normalisation factor, gain, scaling")
    for k in range(len(norm)):
        print(f'{{"{k + 1}", "{fixed(norm[k]):>12}", "{fixed(gains[k]):>12}", '
              f'"{fixed(1 / gains[k]):>12}"}},')
