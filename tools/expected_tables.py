#!/usr/bin/env python3
"""Independent calculation of the response table and the section table of any of the twelve
designs (four kinds, three approximations), for the end-to-end tests.

Written from the design and analysis rules alone, in plain Python floats (IEEE doubles, the
same libm): normalisation, order, poles, grouping, sections (the band kinds through the
Newton root finder), section normalisation, quantisation, the scaling pass and the
fixed-point sweep with its reference run. Prints the overall gain and the rows as the tables
show them, exact-binary rounded, ready to paste into a test.

    tools/expected_tables.py [kind approximation fs edges... As Ap sweepStart sweepEnd step
                              [adcBits [aluBits [coeffBits [amplitude]]]]]

kind 1 low-pass (edges: pass, stop), 2 high-pass (stop, pass), 3 band-pass and 4 band-stop
(stop 1, pass 1, stop 2, pass 2), the edges in the order the dialogs ask them; approximation
1 Butterworth, 2 Chebyshev, 3 Zolotarev. Word lengths and amplitude left out take the
dialogs' defaults (12, 24, 16 bits; 2^(adcBits - 1)). Without arguments: the low-pass
Chebyshev design 8000/1000/1500/40/1, swept 100 to 3900 by 100.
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


P2 = 6.28318
LOW_PASS, HIGH_PASS, BAND_PASS, BAND_STOP = 1, 2, 3, 4
BUTTERWORTH, CHEBYSHEV, ZOLOTAREV = 1, 2, 3


class Spec:
    """The edges in hertz by the dialogs' names; the band centre for the band kinds."""

    def __init__(self, kind, fs, edges):
        self.kind = kind
        self.fs = fs
        self.pass_high = self.pass_low = self.stop_low = self.stop_high = 0.0
        if kind == LOW_PASS:
            self.pass_high, self.stop_high = edges
        elif kind == HIGH_PASS:
            self.stop_low, self.pass_low = edges
        else:
            self.stop_low, self.pass_low, self.stop_high, self.pass_high = edges
        if kind == BAND_PASS:
            self.centre = (self.pass_high - self.pass_low) / 2 + self.pass_low
        else:
            self.centre = (self.stop_high - self.stop_low) / 2 + self.stop_low


def normalise(spec):
    """The bilinear constant C, the prototype stop edge S and the band centre factor."""
    fs = spec.fs
    if spec.kind in (LOW_PASS, HIGH_PASS):
        pass_hz = spec.pass_high if spec.kind == LOW_PASS else spec.pass_low
        stop_hz = spec.stop_high if spec.kind == LOW_PASS else spec.stop_low
        theta_p = (pass_hz / fs) * P
        theta_s = (stop_hz / fs) * P
        if spec.kind == LOW_PASS:
            C = math.cos(theta_p) / math.sin(theta_p)
            return C, (C * math.sin(theta_s)) / math.cos(theta_s), 0.0
        C = math.sin(theta_p) / math.cos(theta_p)
        return C, (C * math.cos(theta_s)) / math.sin(theta_s), 0.0
    delta = ((spec.pass_high - spec.pass_low) * P) / fs
    sigma = ((spec.pass_high + spec.pass_low) * P) / fs
    if spec.kind == BAND_PASS:
        C = math.cos(delta) / math.sin(delta)
    else:
        C = math.sin(delta) / math.cos(delta)
    alpha = math.cos(sigma) / math.cos(delta)

    def image(f):
        w = (f * P2) / fs
        if spec.kind == BAND_PASS:
            return C * ((alpha - math.cos(w)) / math.sin(w))
        return (C * math.sin(w)) / (alpha - math.cos(w))

    low, high = abs(image(spec.stop_low)), abs(image(spec.stop_high))
    return C, high if high <= low else low, alpha


def round_order_up(v):
    return round_even(v) if frac(v) == 0 else trunc(v) + 1


def order_of(approximation, As, Ap, S):
    Es = math.exp((As / 10) * LN10)
    Ep = math.exp((Ap / 10) * LN10)
    if approximation == BUTTERWORTH:
        v = (math.log((Es - 1) / (Ep - 1)) / LN10) / ((math.log(S) * 2) / LN10)
    elif approximation == CHEBYSHEV:
        R = (Es - 1) / (Ep - 1)
        q = math.sqrt(R)
        r = math.sqrt(R - 1)
        v = (math.log(q + r) / LN10) / (math.log(S + math.sqrt(S * S - 1)) / LN10)
    else:
        k1 = math.sqrt(S * S - 1) / S
        D = (As + (LN2 * 40) / LN10) - (math.log(Ep - 1) * 10) / LN10
        t = (math.sqrt(k1) + 1) / (1 - math.sqrt(k1))
        v = (D * 2) / ((LN2 * 20) / LN10 + (math.log(t) * 20) / LN10)
    return round_order_up(v)


def grouped_poles(approximation, n, Ap):
    """Butterworth or Chebyshev: the pairs (b1, b0) by increasing |Im|, and the real pole."""
    re, im = [], []
    if approximation == BUTTERWORTH:
        for k in range(1, n + 1):
            theta = ((2 * k - 1) * P) / (2 * n)
            e = math.exp((LN10 * Ap) / 10) - 1
            r = math.exp((math.log(e) * 1.0) / (2 * n))
            re.append(-math.sin(theta) / r)
            im.append(math.cos(theta) / r)
    else:
        g = math.exp((Ap / 20) * LN10)
        u = math.exp((math.log((g + 1) / (g - 1)) * 1.0) / (2 * n))
        sh = (u - 1 / u) / 2
        ch = (u + 1 / u) / 2
        for k in range(1, n + 1):
            theta = ((2 * k - 1) * P) / (2 * n)
            re.append(-sh * math.sin(theta))
            im.append(ch * math.cos(theta))
    # Bubble sort by |Im|; equal magnitudes stay in place.
    swapped = True
    while swapped:
        swapped = False
        for i in range(n - 1):
            if abs(im[i + 1]) < abs(im[i]):
                re[i], re[i + 1] = re[i + 1], re[i]
                im[i], im[i + 1] = im[i + 1], im[i]
                swapped = True
    p0 = re[0] if frac(n / 2.0) != 0 else None
    pairs = []
    for m in range(1, n // 2 + 1):
        j = 2 * m - 1  # entry 2m
        pairs.append((-2 * re[j], re[j] * re[j] + im[j] * im[j], None))
    return pairs, p0


def zolotarev_prototype(n, S, Ap):
    """The pairs (b1, b0, Wz) and the real pole of an odd order."""
    k1 = math.sqrt(S * S - 1) / S
    t = (math.sqrt(k1) + 1) / (1 - math.sqrt(k1))
    g = math.exp((Ap / 20) * LN10)
    L = (g + 1) / (g - 1)
    L = math.exp((1.0 / n) * math.log(L))
    m = math.sqrt(k1) * ((2 * t + L) + 1 / L) / ((2 * t - L) - 1 / L)
    r = math.sqrt(k1)
    h = (2 * r) / (k1 + 1)
    d = m * m - 1
    half = round_even(trunc(n / 2.0))
    odd = 2 * half < n
    p0 = -math.sqrt(d) * S if odd else None
    pairs = []
    for i in range(1, half + 1):
        theta = (i * P) / n if odd else ((2 * i - 1) * P) / (2 * n)
        c = (math.cos(theta) / math.sin(theta)) * (math.cos(theta) / math.sin(theta))
        wz = ((r * c + 1) * S) / math.sqrt(h * c + 1)
        x = wz / S
        den = d + x * x
        pole_re = -math.sqrt((d * (wz * wz - 1)) * (x * x - 1)) / den
        pole_im = -(m * math.sqrt(d + 1 / (S * S)) * wz) / den
        pairs.append((-2 * pole_re, pole_re * pole_re + pole_im * pole_im, wz))
    return pairs, p0


def newton(coefficients, z):
    """Newton's method from z on the polynomial c_0 + c_1 w + ... (ascending), at most 500
    steps: (root, converged), or (None, False) when the derivative vanishes."""
    zr, zi = z
    for _ in range(500):
        pr, pi = 1.0, 0.0
        fr, fi = coefficients[0], 0.0
        dr, di = 0.0, 0.0
        for k in range(1, len(coefficients)):
            ck = coefficients[k]
            dr = dr + (k * ck) * pr
            di = di + (k * ck) * pi
            pr, pi = pr * zr - pi * zi, pr * zi + pi * zr
            fr = fr + ck * pr
            fi = fi + ck * pi
        den = dr * dr + di * di
        if den == 0:
            return None, False
        # -F/D as F times the conjugate of D over |D|^2.
        step_r = -((fr * dr + fi * di) / den)
        step_i = -((fi * dr - fr * di) / den)
        zr, zi = zr + step_r, zi + step_i
        if abs(step_r) + abs(step_i) < 1e-5:
            return (zr, zi), True
    return (zr, zi), False


def factor_quartic(poly):
    """Two monic quadratic factors of poly (ascending, 5 coefficients): [c1, b1, c2, b2]."""
    if poly[4] == 0:
        raise SystemExit("Коэффициент при старшей равен нулю")
    work = list(reversed(poly))  # descending
    polish = list(poly)  # ascending
    roots = []
    while len(work) > 1:
        if work[-1] == 0:
            roots.append((0.0, 0.0))
            work.pop()
            polish.pop(0)
            continue
        x, y = 0.00500101, 0.01000101
        root = None
        for _ in range(5):
            x, y = -10 * y, -10 * x
            found, converged = newton(list(reversed(work)), (x, y))
            if converged:
                root = found
                break
        if root is None:
            raise SystemExit("Решение не найдено за 500 итераций")
        polished, _ = newton(polish, root)
        zr, zi = polished if polished is not None else root
        d = len(work) - 1
        if abs(zi) - 1e-4 * abs(zr) >= 0:
            u, v = 2 * zr, zr * zr + zi * zi
            roots += [(zr, zi), (zr, -zi)]
            d -= 2
        else:
            u, v = zr, 0.0
            roots.append((zr, 0.0))
            d -= 1
        # Deflate in place (1-based indices of the rule shifted to 0-based).
        work[1] = work[1] + u * work[0]
        for i in range(2, d + 1):
            work[i] = work[i] + u * work[i - 1] - v * work[i - 2]
        del work[d + 1:]
    roots = roots[:4]
    swapped = True
    while swapped:
        swapped = False
        for i in range(3):
            if abs(roots[i + 1][1]) < abs(roots[i][1]):
                roots[i], roots[i + 1] = roots[i + 1], roots[i]
                swapped = True
    total = sum(abs(im) for _, im in roots)
    real_count = sum(1 for _, im in roots if im == 0)
    (r1, i1), (r2, _), (r3, i3), (r4, _) = roots
    if total <= 1e-5:
        return [r1 * r2, -(r1 + r2), r3 * r4, -(r3 + r4)]
    if real_count == 2:
        return [r1 * r2, -(r1 + r2), i3 * i3 + r3 * r3, -2 * r3]
    return [i1 * i1 + r1 * r1, -2 * r1, i3 * i3 + r3 * r3, -2 * r3]


def band_sections(kind, approximation, C, alpha, pairs, p0):
    sections = []
    for b1, b0, wz in pairs:
        top = (C * C - b1 * C) + b0
        bottom = (b1 * C + C * C) + b0
        if kind == BAND_PASS:
            w3 = ((alpha * 2) * C) * b1 - ((alpha * 4) * C) * C
            w2 = ((C * 2) * C) * ((alpha * 2) * alpha + 1) - b0 * 2
            w1 = ((alpha * (-2)) * C) * (b1 + C * 2)
        else:
            w3 = (alpha * 2) * (b1 * C - b0 * 2)
            w2 = (((alpha * 2) * alpha + 1) * 2) * b0 - (C * 2) * C
            w1 = (alpha * (-2)) * (b1 * C + b0 * 2)
        f = factor_quartic([bottom, w1, w2, w3, top])
        if wz is None:
            A = [-1.0, 0.0, 1.0] if kind == BAND_PASS else [1.0, alpha * (-2), 1.0]
            sections.append((list(A), [1.0, f[1], f[0]]))
            sections.append((list(A), [1.0, f[3], f[2]]))
            continue
        zero_sum = C * C + wz * wz
        if kind == BAND_PASS:
            z3 = (alpha * (-4)) * (C * C)
            z2 = ((C * C) * 2) * ((alpha * alpha) * 2 + 1) - (wz * wz) * 2
        else:
            z3 = (alpha * (-4)) * (wz * wz)
            z2 = (C * C) * (-2) + (((alpha * alpha) * 2 + 1) * 2) * (wz * wz)
        g = factor_quartic([zero_sum, z3, z2, z3, zero_sum])
        sections.append(([1.0, g[1], g[0]], [1.0, f[1], f[0]]))
        sections.append(([1.0, g[3], g[2]], [1.0, f[3], f[2]]))
    if p0 is not None:
        if kind == BAND_PASS:
            sections.append(([-1.0, 0.0, 1.0], [C + p0, (C * (-2)) * alpha, C - p0]))
        else:
            sections.append(([1.0, alpha * (-2), 1.0], [(C + p0) * (-1), (alpha * 2) * p0, C - p0]))
    return sections


def design(spec, approximation, As, Ap):
    kind = spec.kind
    C, S, alpha = normalise(spec)
    n = order_of(approximation, As, Ap, S)
    if approximation == ZOLOTAREV:
        pairs, p0 = zolotarev_prototype(n, S, Ap)
    else:
        pairs, p0 = grouped_poles(approximation, n, Ap)
    if kind in (BAND_PASS, BAND_STOP):
        return normalised(band_sections(kind, approximation, C, alpha, pairs, p0))
    sign = 1 if kind == LOW_PASS else -1
    # Sections: ([A2, A1, A0], [B2, B1, B0]).
    sections = []
    for b1, b0, wz in pairs:
        middle = b0 * 2 - (C * 2) * C if kind == LOW_PASS else (C * 2) * C - b0 * 2
        B = [(C * C - b1 * C) + b0, middle, (b1 * C + C * C) + b0]
        if wz is None:
            A = [1.0, 2.0 * sign, 1.0]
        else:
            zero_sum = C * C + wz * wz
            A = [zero_sum, (wz * wz - C * C) * (2 * sign), zero_sum]
        sections.append((A, B))
    if p0 is not None:
        B1 = (C + p0) * (-1) if kind == LOW_PASS else C + p0
        sections.append(([0.0, 1.0 * sign, 1.0], [0.0, B1, C - p0]))
    return normalised(sections)


def normalised(sections):
    """|B0| out of each denominator, |A0| out of each numerator; the factors |A0|/|B0|."""
    norm = []
    overall = 1.0
    for A, B in sections:
        b = abs(B[2])
        factor = 1 / b
        for t in range(3):
            B[t] = B[t] / b
        a = abs(A[2])
        for t in range(3):
            A[t] = A[t] / a
        overall = (factor * overall) * a
        norm.append(factor * a)
    return sections, norm, overall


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
            g = (1 / self.gains[k]) * self.norm[k] if self.gains[k] != 0 else self.norm[k]
            y = self.alu(g * x + self.s1[k])
            self.s1[k] = self.alu(g * A[1] * x - B[1] * y + self.s2[k])
            self.s2[k] = self.alu(g * A[0] * x - B[0] * y)
            x = self.alu(y)
        return x


def run_length(spec):
    """Samples per run: periods of the kind's reference frequency, at most 6000."""
    fs = spec.fs
    if spec.kind == LOW_PASS:
        period_count = round_even(fs * 8 / spec.pass_high)
        samples = round_even(fs / spec.pass_high * period_count)
    elif spec.kind == HIGH_PASS:
        period_count = round_even(fs * 4 / spec.stop_low)
        samples = round_even(fs / spec.stop_low * period_count)
    elif spec.kind == BAND_PASS:
        period_count = round_even(spec.centre * 7 / (spec.pass_high - spec.pass_low))
        samples = round_even(fs / spec.stop_low * period_count)
    else:
        period_count = round_even(spec.centre * 7 / (spec.stop_high - spec.stop_low))
        samples = round_even(fs / spec.pass_low * period_count)
    return min(samples, 6000)


def kind_test_signal(spec, amplitude):
    """Constant for low-pass and band-stop, alternating for high-pass, a sine at the band
    centre for band-pass."""
    if spec.kind == HIGH_PASS:
        return lambda n: float(round_even(amplitude * math.cos(n * P)))
    if spec.kind == BAND_PASS:
        return lambda n: float(
            round_even(amplitude * math.sin(((n * P2) * spec.centre) / spec.fs)))
    return lambda n: float(round_even(amplitude))


def analyse(spec, sections, norm, amplitude, adc_bits, alu_bits, coeff_bits, sweep):
    fs = spec.fs
    for A, B in sections:
        for t in range(3):
            A[t] = quantise(A[t], coeff_bits)
            B[t] = quantise(B[t], coeff_bits)
    sample_count = run_length(spec)
    test_sample = kind_test_signal(spec, amplitude)

    # Scaling pass, floating point.
    cascade = Cascade(sections, norm, None, alu_bits)
    count = len(sections)
    peaks = [0.0] * count
    half = round_even(sample_count / 2)
    stored = 0
    full = False
    for n in range(1, sample_count + 1):
        outs = cascade.float_step(test_sample(n))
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
        # No gain without a peak before or in the section: the section then runs unscaled.
        gains.append(peaks[k] / previous if previous != 0 else 0.0)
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
    reference = run(test_sample, first_threshold, [0.0] * (sample_count + 1))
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
    args = sys.argv[1:] or ["1", "2", "8000", "1000", "1500", "40", "1", "100", "3900", "100"]
    kind, approximation = int(args[0]), int(args[1])
    numbers = [float(a) for a in args[2:]]
    edge_count = 2 if kind in (LOW_PASS, HIGH_PASS) else 4
    fs, edges = numbers[0], numbers[1:1 + edge_count]
    As, Ap, start, end, step = numbers[1 + edge_count:6 + edge_count]
    bits = [int(b) for b in numbers[6 + edge_count:9 + edge_count]]
    adc_bits, alu_bits, coeff_bits = bits + [12, 24, 16][len(bits):]
    spec = Spec(kind, fs, edges)
    amplitudes = numbers[9 + edge_count:]
    amplitude = amplitudes[0] if amplitudes else float(round_even(pow2(adc_bits - 1)))
    sections, norm, overall = design(spec, approximation, As, Ap)
    print(f"// overall gain {exponent(overall, 15)}")
    gains, responses, reference = analyse(spec, sections, norm, amplitude, adc_bits, alu_bits,
                                          coeff_bits, (start, end, step))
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
              f'"{fixed(1 / gains[k]) if gains[k] else "без масшт.":>12}"}},')
