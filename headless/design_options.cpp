/*
 * Turns the command line of design, analyse, explore or simulate into DesignOptions, and those
 * options into the Specification and Realisation an analysis runs on. parseHeadlessOptions looks
 * an argument up in one name table, asks whether the command takes it and has setOption convert
 * its text; rules that join several options wait until the loop is over, so the order of typing
 * does not matter. Limits that hang on the filter kind, the rate or the arithmetic are tested
 * later, by applySpecification and then applyRealisation, whose default sweep is made from the
 * finished specification. Refusals of all these steps leave through refuse() as a ProgramError of
 * category Refused.
 */
#include "headless/design_options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <span>
#include <string_view>

#include "fixedpoint/signal_rules.h"
#include "headless/default_sweep.h"
#include "headless/report_numbers.h"
#include "model/kind_rules.h"
#include "model/number_entry.h"

namespace zel {

// The ranges, defaults and exit codes in the usage texts are plain words, tied to no constant: a
// changed WordLengthRule, fallback or accepted name has to be repeated here by hand.
const char* const kDesignUsage =
    "Использование: zelmorin design --kind lp|hp|bp|bs\n"
    "         --approx butterworth|chebyshev|zolotarev --fs ГЦ\n"
    "         --pass ГЦ[,ГЦ] --stop ГЦ[,ГЦ] --attenuation ДБ --ripple ДБ\n"
    "         [--adc БИТ] [--alu БИТ] [--coeff БИТ] [--amplitude A]\n"
    "         [--sweep НАЧАЛО:КОНЕЦ:ШАГ] [--samples N|rule]\n"
    "         [--quantise truncate|nearest] [--format text|json|csv|c] [--name ИМЯ]\n"
    "         [--vectors N] [--arithmetic ИМЯ] [--data БИТ] [--acc БИТ]\n"
    "         [--rounding floor|nearest] [--overflow saturate|wrap]\n"
    "         [--scaling measured|l1|l2|linf|none] [--noise-level ДБ]\n"
    "         [--order N,N,...] [--pairing given|nearest]\n"
    "         [--output ФАЙЛ] [--graph ФАЙЛ.png]\n"
    "Проектирует фильтр, квантует коэффициенты и анализирует каскад в арифметике\n"
    "с фиксированной точкой без диалогов; файл настроек daduv1.ini не читается\n"
    "и не пишется.\n"
    "  --kind         вид фильтра: lp ФНЧ, hp ФВЧ, bp ПФ, bs ЗФ\n"
    "  --approx       аппроксимация по Баттерворту, Чебышеву или Золотареву\n"
    "  --fs           частота дискретизации, Гц\n"
    "  --pass         граничная частота пропускания (для bp и bs две: нижняя,верхняя)\n"
    "  --stop         граничная частота задержки (для bp и bs две: нижняя,верхняя)\n"
    "  --attenuation  гарантированное затухание, дБ\n"
    "  --ripple       неравномерность затухания, дБ\n"
    "  --adc          разрядность АЦП, 1..16 (12)\n"
    "  --alu          разрядность АЛУ, 1..32 (24)\n"
    "  --coeff        разрядность коэффициентов, 4..16 (16)\n"
    "  --amplitude    амплитуда колебаний, больше 0 и не более 2^(adc-1) (2^(adc-1));\n"
    "                 от adc 16 не более 32767\n"
    "  --sweep        интервал частот и шаг, Гц (от полутора шагов до fs/2 с шагом\n"
    "                 fs/200, мельче, если полоса маски узка для него, но не мельче\n"
    "                 fs/2000; без частот, повторяющихся быстрее чем за 16 отсчетов)\n"
    "  --samples      отсчетов в прогоне, 1..6000, или rule - по правилу экранов\n"
    "                 (по умолчанию правило экранов, удлиненное, если медленный полюс\n"
    "                 или нижняя частота развертки требуют больше, до 6000)\n"
    "  --quantise     квантование коэффициентов: truncate - отбрасывание (как экраны),\n"
    "                 nearest - до ближайшего, половина от нуля (truncate)\n"
    "  --arithmetic   арифметика анализа: native - собственная (как экраны),\n"
    "                 cmsis-q15, cmsis-fast-q15, cmsis-q31, cmsis-fast-q31 - каскады\n"
    "                 CMSIS-DSP, df1, tdf2 - общее звено с фиксированной точкой (native)\n"
    "  --data         для df1 и tdf2: разрядность данных, 2..32 (16); --coeff 2..32\n"
    "  --acc          для df1 и tdf2: разрядность аккумулятора, 2..64 (32)\n"
    "  --rounding     для df1 и tdf2: сужение аккумулятора floor или nearest (floor)\n"
    "  --overflow     для df1 и tdf2: при переполнении saturate или wrap (saturate)\n"
    "  --scaling      масштабирование звеньев: measured - по пикам прогона\n"
    "                 масштабирования (как экраны), l1, l2, linf - норма передаточной\n"
    "                 функции от входа до выхода каждого звена равна 1, none - без\n"
    "                 масштабирования (measured)\n"
    "  --noise-level  уровень белого шума в прогоне шумов округления, дБ от полной\n"
    "                 шкалы, -90..0 (-20)\n"
    "  --order        порядок звеньев в каскаде, например 3,1,2: сначала звено 3\n"
    "                 (как рассчитаны)\n"
    "  --pairing      нули звеньев: given - как рассчитаны, nearest - каждой паре\n"
    "                 полюсов ближайшие нули, начиная с ближайших к окружности (given)\n"
    "  --format       отчет: text, json, csv или заголовок C (text)\n"
    "  --name         имя C для --format c: приставка ИМЯ_ массивов и функций,\n"
    "                 ИМЯ_ заглавными у макросов, страж ИМЯ_H (zelmorin)\n"
    "  --vectors      для --format c: N отсчетов качающейся синусоиды, ожидаемые\n"
    "                 выходы и функция ИМЯ_self_test(), 0..100000 (0)\n"
    "  --output       файл отчета (стандартный вывод)\n"
    "  --graph        график АЧХ в файл PNG (шрифты *.chr ищутся, как сказано\n"
    "                 в zelmorin --help)\n"
    "  -h, --help     эта справка\n"
    "Пример (ФНЧ Чебышева, отчет в формате JSON в файл):\n"
    "  zelmorin design --kind lp --approx chebyshev --fs 8000 --pass 1000 --stop 1500\n"
    "         --attenuation 40 --ripple 1 --format json --output filter.json\n"
    "Коды завершения: 0 готово; 1 корни не найдены или значение не помещается\n"
    "в тип заголовка C; 2 неверный параметр (также пустое имя файла или один файл\n"
    "для --output и --graph). Файл, который не записывается, завершает работу\n"
    "ошибкой выполнения с ее кодом: 3 нет каталога, 5 доступ запрещен (также\n"
    "каталог вместо файла), 101 ошибка записи (также диск или устройство\n"
    "заполнены); ничего не записывается, если не записывается хоть один файл.\n"
    "Файл шрифта для --graph не найден: ошибка выполнения 2, код 66.\n";

// Lists no --approx, in step with takes(), which refuses it for analyse because the cascade is
// already designed.
const char* const kAnalyseUsage =
    "Использование: zelmorin analyse --sos ФАЙЛ --fs ГЦ --kind lp|hp|bp|bs\n"
    "         [--centre ГЦ] [--pass ГЦ[,ГЦ]] [--stop ГЦ[,ГЦ]]\n"
    "         [--attenuation ДБ] [--ripple ДБ]\n"
    "         [--adc БИТ] [--alu БИТ] [--coeff БИТ] [--amplitude A]\n"
    "         [--sweep НАЧАЛО:КОНЕЦ:ШАГ] [--samples N|rule]\n"
    "         [--quantise truncate|nearest] [--format text|json|csv|c] [--name ИМЯ]\n"
    "         [--vectors N] [--arithmetic ИМЯ] [--data БИТ] [--acc БИТ]\n"
    "         [--rounding floor|nearest] [--overflow saturate|wrap]\n"
    "         [--scaling measured|l1|l2|linf|none] [--noise-level ДБ]\n"
    "         [--order N,N,...] [--pairing given|nearest]\n"
    "         [--output ФАЙЛ] [--graph ФАЙЛ.png]\n"
    "Квантует и анализирует каскад звеньев, рассчитанный в другой программе, так же,\n"
    "как zelmorin design анализирует свой.\n"
    "  --sos          файл звеньев: строки b0 b1 b2 a0 a1 a2 (как numpy.savetxt пишет\n"
    "                 sos из scipy; # комментарии), JSON-список таких строк или отчет\n"
    "                 zelmorin design --format json (его значения - по умолчанию)\n"
    "  --kind         вид фильтра: испытательный сигнал и эталонный прогон\n"
    "  --centre       частота сигнала ПФ, Гц (по умолчанию среднее геометрическое\n"
    "                 --pass); для ЗФ - середина полосы задержки (--stop)\n"
    "  --pass, --stop граничные частоты: длина прогона (без них 6000 отсчетов)\n"
    "Остальные параметры - как у zelmorin design. Коды завершения: 0 готово;\n"
    "1 значение не помещается в тип заголовка C; 2 неверный параметр, файл\n"
    "или каскад, который не пропускает испытательный сигнал --kind. Файл --sos,\n"
    "который не открывается или не читается, - ошибка выполнения с ее кодом:\n"
    "5 каталог, канал или устройство, 66 файл не найден, 100 ошибка чтения.\n";

// The word lengths are shown as A:B because setBits reads a range for explore, and --quantise as a
// list because setRounding splits it at commas. The format list stops at csv, as formatValue does
// for this command.
const char* const kExploreUsage =
    "Использование: zelmorin explore (ТРЕБОВАНИЯ design | --sos ФАЙЛ --fs ГЦ --kind ВИД\n"
    "         --pass ГЦ[,ГЦ] --stop ГЦ[,ГЦ] --attenuation ДБ --ripple ДБ)\n"
    "         [--coeff A:B] [--alu A:B] [--adc A:B] [--amplitude A] [--centre ГЦ]\n"
    "         [--sweep НАЧАЛО:КОНЕЦ:ШАГ] [--samples N|rule]\n"
    "         [--quantise truncate,nearest] [--margin ДБ] [--jobs N]\n"
    "         [--arithmetic ИМЯ] [--data A:B] [--acc A:B] [--rounding floor|nearest]\n"
    "         [--overflow saturate|wrap] [--scaling ПРАВИЛО] [--noise-level ДБ]\n"
    "         [--snr ДБ] [--no-limit-cycles]\n"
    "         [--format text|json|csv] [--output ФАЙЛ] [--map ФАЙЛ.png]\n"
    "Анализирует каскад при каждом сочетании разрядностей из диапазонов, проверяет\n"
    "маску (неравномерность <= --ripple, затухание >= --attenuation, без переполнений\n"
    "и неустойчивых звеньев) и называет самое дешевое сочетание. Отчет дает запасы\n"
    "каждого сочетания: --ripple минус неравномерность и затухание минус\n"
    "--attenuation, дБ (меньше 0 - не хватает).\n"
    "  --coeff        разрядности коэффициентов, 4..16 (16)\n"
    "  --alu          разрядности АЛУ, 1..32 (24)\n"
    "  --adc          разрядности АЦП, 1..16 (12)\n"
    "  --data, --acc  для df1 и tdf2: разрядности данных 2..32 (16) и аккумулятора\n"
    "                 2..64 (32); --coeff тогда 2..32; у CMSIS-DSP перебирается только\n"
    "                 --adc; --arithmetic, --scaling, --noise-level и остальное -\n"
    "                 как у zelmorin design\n"
    "  --margin       запас, дБ, с которым маска должна выполняться: от 0, меньше\n"
    "                 --ripple (0)\n"
    "  --quantise     квантования коэффициентов через запятую: truncate, nearest\n"
    "                 (truncate); --samples - как у zelmorin design\n"
    "  --snr          маска требует отношения сигнал/шум прогона шумов не менее ДБ\n"
    "  --no-limit-cycles  маска требует, чтобы предельных циклов не нашлось\n"
    "  --jobs         число потоков (все ядра)\n"
    "  --map          карта сочетаний в файл PNG (шрифты *.chr - как для --graph)\n"
    "Коды завершения: 0 готово (и когда маска не выполнена ни разу); 1 корни не найдены;\n"
    "2 неверный параметр, развертка без точек в полосе пропускания или задержки, файл\n"
    "--sos или каскад, который не пропускает испытательный сигнал --kind. Файл --sos,\n"
    "который не открывается или не читается, - как у zelmorin analyse.\n";

// Leaves out --graph, --name, --vectors, --order, --pairing, --scaling and --noise-level, the same
// options takes() refuses for simulate; the two have to be changed together.
const char* const kSimulateUsage =
    "Использование: zelmorin simulate (ТРЕБОВАНИЯ design | --sos ФАЙЛ --fs ГЦ --kind ВИД)\n"
    "         (--input ФАЙЛ | --signal sine:ГЦ,A,N) [--arithmetic ИМЯ]\n"
    "         [--adc БИТ] [--alu БИТ] [--coeff БИТ] [--data БИТ] [--acc БИТ]\n"
    "         [--rounding floor|nearest] [--overflow saturate|wrap]\n"
    "         [--amplitude A] [--centre ГЦ] [--pass ГЦ[,ГЦ]] [--stop ГЦ[,ГЦ]]\n"
    "         [--sweep НАЧАЛО:КОНЕЦ:ШАГ] [--samples N|rule]\n"
    "         [--quantise truncate|nearest] [--format text|json|csv] [--output ФАЙЛ]\n"
    "Пропускает отсчеты АЦП через каскад, реализованный так же, как его анализирует\n"
    "zelmorin analyse с теми же параметрами (масштабы звеньев, коэффициенты, слова),\n"
    "от нулевого состояния, и выдает каждый выходной отсчет и каждое переполнение\n"
    "(отсчет, звено, насыщение или перенос): с этим сравнивают запись с аппаратуры.\n"
    "  --input       файл отсчетов АЦП: целое на строке, |x| <= 2^(adc-1), пустые\n"
    "                строки и # комментарии; не более 10000000 отсчетов\n"
    "  --signal      синус испытательного сигнала: частота ГЦ от 0 до fs/2, амплитуда A\n"
    "                (как --amplitude), отсчеты n = 1..N, N от 1 до 10000000\n"
    "  --arithmetic  арифметика: native (своя, как у экранов), cmsis-q15,\n"
    "                cmsis-fast-q15, cmsis-q31, cmsis-fast-q31, df1, tdf2 (native)\n"
    "  --alu         разрядность АЛУ для native, 1..32 (24)\n"
    "  --coeff       разрядность коэффициентов: native 4..16, df1 и tdf2 2..32 (16)\n"
    "  --data        разрядность данных df1 и tdf2, 2..32 (16)\n"
    "  --acc         разрядность аккумулятора df1 и tdf2, 2..64 (32)\n"
    "  --rounding    сужение аккумулятора df1 и tdf2: floor - отбрасывание,\n"
    "                nearest - до ближайшего (floor)\n"
    "  --overflow    переполнение df1 и tdf2: saturate - насыщение, wrap - перенос\n"
    "                (saturate)\n"
    "  --format      отчет: text, json или csv (text)\n"
    "  --output      файл отчета (стандартный вывод)\n"
    "  -h, --help    эта справка\n"
    "Выход native - в шагах АЦП; выход CMSIS-DSP, df1 и tdf2 - их выходное слово,\n"
    "а вход - слово АЦП, сдвинутое влево до их слова. Остальные параметры - как\n"
    "у zelmorin design и analyse. Коды завершения: 0 готово (и с переполнениями);\n"
    "1 корни не найдены; 2 неверный параметр, файл --input или --sos, каскад,\n"
    "который арифметика не реализует или который не пропускает испытательный\n"
    "сигнал --kind. Файлы --input и --sos, которые не открываются или не читаются,\n"
    "и файл --output, который не записывается, - как у zelmorin analyse и design.\n";

// Design shares the default branch, so a command added to the enumeration shows design's text
// until it gets a case of its own.
const char* usageOf(HeadlessCommand command) {
    switch (command) {
        case HeadlessCommand::Analyse:
            return kAnalyseUsage;
        case HeadlessCommand::Explore:
            return kExploreUsage;
        case HeadlessCommand::Simulate:
            return kSimulateUsage;
        default:
            return kDesignUsage;
    }
}

// The words are the ones --quantise takes, so a printed name can be typed back. Whatever is not
// Nearest reads as truncate.
std::string_view roundingName(CoefficientRounding rounding) {
    return rounding == CoefficientRounding::Nearest ? "nearest" : "truncate";
}

// The rule's number is the index, so kScalingNames has to stay in the order of the enumerators,
// counted from 0; nothing checks the bounds here.
std::string_view scalingName(ScalingRule rule) {
    return kScalingNames[static_cast<std::size_t>(rule)];
}

// The word typed after the program's name. It goes into the recorded command line and the hint to
// --help as well as the messages on stderr, so it has to stay what the user can type.
std::string_view commandName(HeadlessCommand command) {
    switch (command) {
        case HeadlessCommand::Analyse:
            return "analyse";
        case HeadlessCommand::Explore:
            return "explore";
        case HeadlessCommand::Simulate:
            return "simulate";
        default:
            return "design";
    }
}

namespace {

// The options that take a value, in the order the usage lists them.
enum class Option {
    Kind,
    Approx,
    SampleRate,
    Pass,
    Stop,
    Attenuation,
    Ripple,
    Adc,
    Alu,
    Coeff,
    Amplitude,
    Sweep,
    Format,
    Output,
    Graph,
    Sos,
    Centre,
    Margin,
    Jobs,
    Map,
    Name,
    Samples,
    Quantise,
    Arithmetic,
    Data,
    Acc,
    Rounding,
    Overflow,
    Input,
    Signal,
    Vectors,
    Scaling,
    NoiseLevel,
    Snr,
    // The one entry without a value: isFlag() names it, so that the parser does not swallow the
    // argument after it.
    NoLimitCycles,
    Order,
    Pairing,
};

// Ties a spelling to its enumerator; the table is searched both ways, by optionNamed for what was
// typed and by nameOf for what a message shows.
struct OptionName {
    std::string_view name;
    Option option;
};

// A new option needs a row here, or it cannot be typed and nameOf gives an empty name for it. It
// also needs a look at takes(), which lists exclusions: an option nobody excludes is accepted by
// all four commands.
constexpr OptionName kOptionNames[] = {
    {"--kind", Option::Kind},
    {"--approx", Option::Approx},
    {"--fs", Option::SampleRate},
    {"--pass", Option::Pass},
    {"--stop", Option::Stop},
    {"--attenuation", Option::Attenuation},
    {"--ripple", Option::Ripple},
    {"--adc", Option::Adc},
    {"--alu", Option::Alu},
    {"--coeff", Option::Coeff},
    {"--amplitude", Option::Amplitude},
    {"--sweep", Option::Sweep},
    {"--format", Option::Format},
    {"--output", Option::Output},
    {"--graph", Option::Graph},
    {"--sos", Option::Sos},
    {"--centre", Option::Centre},
    {"--margin", Option::Margin},
    {"--jobs", Option::Jobs},
    {"--map", Option::Map},
    {"--name", Option::Name},
    {"--samples", Option::Samples},
    {"--quantise", Option::Quantise},
    {"--arithmetic", Option::Arithmetic},
    {"--data", Option::Data},
    {"--acc", Option::Acc},
    {"--rounding", Option::Rounding},
    {"--overflow", Option::Overflow},
    {"--input", Option::Input},
    {"--signal", Option::Signal},
    {"--vectors", Option::Vectors},
    {"--scaling", Option::Scaling},
    {"--noise-level", Option::NoiseLevel},
    {"--snr", Option::Snr},
    {"--no-limit-cycles", Option::NoLimitCycles},
    {"--order", Option::Order},
    {"--pairing", Option::Pairing},
};

// Asked for only when no cascade is read from a file. requireOption throws at the first one
// missing, so this order decides which is named when several are absent.
constexpr Option kRequired[] = {Option::Kind, Option::Approx,      Option::SampleRate, Option::Pass,
                                Option::Stop, Option::Attenuation, Option::Ripple};

// Options about many combinations, their map and what the mask demands of them; the other three
// commands refuse them through takes().
bool exploresOnly(Option option) {
    return option == Option::Margin || option == Option::Jobs || option == Option::Map ||
           option == Option::Snr || option == Option::NoLimitCycles;
}

// The order and the pairing of one design's sections.
bool reordersOnly(Option option) {
    return option == Option::Order || option == Option::Pairing;
}

// An option that is given without a value.
bool isFlag(Option option) {
    return option == Option::NoLimitCycles;
}

bool simulatesOnly(Option option) {
    return option == Option::Input || option == Option::Signal;
}

// The scaling rule and the noise run are the analysis's; simulate runs the screens' scaling.
bool analysesOnly(Option option) {
    return option == Option::Scaling || option == Option::NoiseLevel;
}

// What a command does not take: design reads no file, analyse designs nothing, explore
// draws one map rather than a graph per combination and writes no C header, simulate writes
// its samples and nothing else.
bool takes(HeadlessCommand command, Option option) {
    // There is no default label, so that a compiler that warns about unhandled enumerators points
    // here when a command is added.
    switch (command) {
        case HeadlessCommand::Design:
            // --order and --pairing are not excluded, since design has one cascade whose sections
            // can be rearranged; the same holds for analyse below.
            return option != Option::Sos && option != Option::Centre && !exploresOnly(option) &&
                   !simulatesOnly(option);
        case HeadlessCommand::Analyse:
            return option != Option::Approx && !exploresOnly(option) && !simulatesOnly(option);
        case HeadlessCommand::Explore:
            // --approx stays allowed next to --sos for explore and simulate, as either may design
            // its own cascade; giving both at once is refused after the parsing loop.
            return option != Option::Graph && option != Option::Name && option != Option::Vectors &&
                   !reordersOnly(option) && !simulatesOnly(option);
        case HeadlessCommand::Simulate:
            return option != Option::Graph && option != Option::Name && option != Option::Vectors &&
                   !reordersOnly(option) && !exploresOnly(option) && !analysesOnly(option);
    }
    // Reached only by a value that is none of the enumerators; it then takes no option.
    return false;
}

// Gives the spelling from the table rather than the typed text. The view points at a string
// literal, so it outlives the arguments; an option without a row yields an empty view.
std::string_view nameOf(Option option) {
    for (const OptionName& entry : kOptionNames) {
        if (entry.option == option) {
            return entry.name;
        }
    }
    return {};
}

// The message repeats what was typed.
[[noreturn]] void refuse(std::string_view option, std::string_view what) {
    // withoutControls gets the whole message, option name included, because an unknown option's
    // name is typed text too. As the function never returns, callers such as choice() may end on
    // it without a value to return.
    throw ProgramError{ErrorCategory::Refused,
                       withoutControls(std::string(option) + ": " + std::string(what))};
}

std::string quoted(std::string_view text) {
    return "«" + std::string(text) + "»";
}

// Numbers are read as a dialog field reads them, at most as long as a field takes.
double realValue(std::string_view option, std::string_view text) {
    // The length is tested before the conversion, so a number with too many digits is refused as
    // too long even where its value would be fine.
    if (text.size() > kEntryLength) {
        refuse(option, quoted(text) + " длиннее " + std::to_string(kEntryLength) + " знаков");
    }
    const std::optional<double> value = convertReal(text);
    if (!value) {
        refuse(option, quoted(text) + " не число");
    }
    return *value;
}

// A word length must first be an integer; the refusal names the range the option takes. A
// whole number beyond 16 bits is refused by its range and value, as a report's field is
// (every such number is outside every word length's range).
std::int16_t integerValue(std::string_view text, const WordLengthOption& length) {
    // An overlong text skips both conversions and ends in refuseNotInteger below.
    const bool fits = text.size() <= kEntryLength;
    if (const std::optional<std::int16_t> value = fits ? convertInteger(text) : std::nullopt) {
        return *value;
    }
    const std::optional<double> number = fits ? convertReal(text) : std::nullopt;
    // For --adc 40000 the text is a whole number above 32767, so the message gives the range and
    // the value. For --adc 12.5 this condition is false and the refusal says that it is no
    // integer.
    if (number && std::fabs(*number) > std::numeric_limits<std::int16_t>::max() &&
        *number == std::trunc(*number)) {
        // Called for its refusal and not for its result: the value lies outside the rule's range,
        // so it throws and the line after the block is not reached.
        checkedInteger(length.option, length.what, *number, length.rule);
    }
    refuseNotInteger(length.option, text, length.rule);
}

// A file name: the empty one names no file.
std::string pathValue(std::string_view option, std::string_view text) {
    // Tested because `--output=` reaches this point with an empty value, and an empty path in
    // DesignOptions means that the option was not given: the report would go to standard output
    // without a word.
    if (text.empty()) {
        refuse(option, "пустое имя файла");
    }
    return std::string(text);
}

// The header's name goes into identifiers, its macros and its guard: a C identifier.
std::string headerNameValue(std::string_view option, std::string_view text) {
    const auto letter = [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_';
    };
    // The test for emptiness comes first, as front() of an empty view is undefined. The first
    // character may not be a digit, while the loop below admits digits: lowpass_1 passes, 1lowpass
    // does not.
    bool identifier = !text.empty() && letter(text.front());
    for (const char ch : text) {
        identifier = identifier && (letter(ch) || (ch >= '0' && ch <= '9'));
    }
    if (!identifier) {
        refuse(option,
               quoted(text) + " не имя C: латинские буквы, цифры и _, первой не цифра (lowpass_1)");
    }
    return std::string(text);
}

// Declared ahead of its definition because rangeValue, just below, already needs it.
std::vector<std::string_view> split(std::string_view text, char separator);

// "A:B", or "A" for a range of one; the bounds in ascending order.
BitsRange rangeValue(std::string_view text, const WordLengthOption& length) {
    // A text without a colon comes back as one part, which is then both front and back: 8:16 gives
    // {8, 16} and 12 gives {12, 12}. split never returns an empty vector, so both calls have an
    // element to read.
    const std::vector<std::string_view> parts = split(text, ':');
    if (parts.size() > 2) {
        refuse(length.option, "нужно ОТ:ДО или одно значение, например 8:16");
    }
    const BitsRange range{integerValue(parts.front(), length), integerValue(parts.back(), length)};
    // Only the order of the two bounds is tested here, not whether they lie within the option's
    // rule; a range of one value passes.
    if (range.first > range.last) {
        refuse(length.option, quoted(text) + ": начало диапазона больше конца");
    }
    return range;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    // A text with n separators gives n + 1 parts, empty ones kept: "1,,2" becomes "1", "" and "2",
    // and an empty text gives one empty part. An empty part is thus left for the caller's
    // conversion to judge instead of vanishing.
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        // At the last part `end` is npos, so the length exceeds what is left and substr cuts it at
        // the end of the text. The parts are views into `text` and hold only as long as it does.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// Takes any number of frequencies, because --pass may be typed before --kind; checkEdgeCount
// compares the count with the kind once that is known.
std::vector<double> frequencyList(std::string_view option, std::string_view text) {
    std::vector<double> values;
    for (const std::string_view part : split(text, ',')) {
        values.push_back(realValue(option, part));
    }
    return values;
}

// Section numbers separated by commas; whether they are a permutation of the cascade's
// sections is checked once the cascade is known.
std::vector<int> orderValue(std::string_view option, std::string_view text) {
    std::vector<int> order;
    for (const std::string_view part : split(text, ',')) {
        // Each part goes through the 16-bit integer conversion on its own, so the refusal quotes
        // the one wrong part and not the whole list. Repeated or out-of-range section numbers pass
        // here.
        const std::optional<std::int16_t> section =
            part.size() <= kEntryLength ? convertInteger(part) : std::nullopt;
        if (!section) {
            refuse(option, quoted(part) + ": нужны номера звеньев через запятую, например 3,1,2");
        }
        order.push_back(*section);
    }
    return order;
}

// Checks the shape and the three numbers only: 100:4000:100 gives a start of 100, an end of 4000
// and a step of 100. Whether they suit the sampling rate is decided in putSignal, as --fs may come
// later on the line.
SweepOption sweepValue(std::string_view text) {
    const std::vector<std::string_view> parts = split(text, ':');
    if (parts.size() != 3) {
        refuse("--sweep", "нужно НАЧАЛО:КОНЕЦ:ШАГ, например 100:4000:100");
    }
    return {realValue("--sweep", parts[0]), realValue("--sweep", parts[1]),
            realValue("--sweep", parts[2])};
}

// Returns the value at the index of the matching name, so both spans have to be in the same order
// and `values` at least as long as `names`. The match is exact: case counts and abbreviations are
// refused with the full list.
template <typename T>
T choice(std::string_view option, std::string_view text, std::span<const std::string_view> names,
         std::span<const T> values) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (text == names[i]) {
            return values[i];
        }
    }
    refuse(option, notInList(text, names));
}

// For arrays and braced lists: both must have the same N, so a name added without its value does
// not compile. The span form above has no such check.
template <typename T, std::size_t N>
T choice(std::string_view option, std::string_view text, const std::string_view (&names)[N],
         const T (&values)[N]) {
    return choice<T>(option, text, std::span<const std::string_view>(names),
                     std::span<const T>(values));
}

// A run length of 1 to the samples a run keeps, or `rule`.
void setSamples(DesignOptions& options, std::string_view name, std::string_view text) {
    // The word only sets samplesByRule and leaves `samples` empty, so "by the screens' rule" stays
    // distinct from "not given", where neither is set.
    if (text == "rule") {
        options.samplesByRule = true;
        return;
    }
    const std::optional<std::int16_t> count =
        text.size() <= kEntryLength ? convertInteger(text) : std::nullopt;
    // The conversion and the limits share one message, so "0", "7000" and "abc" are all answered
    // with the range and the alternative `rule`.
    if (!count || !kSamplesRule.accepts(*count)) {
        refuse(name, quoted(text) + ": число отсчетов в прогоне - целое от " +
                         std::to_string(kSamplesRule.smallest) + " до " +
                         std::to_string(kSamplesRule.largest) + " или rule (правило экранов)");
    }
    options.samples = count;
}

// One rounding; explore takes a list of them, each once.
void setRounding(DesignOptions& options, std::string_view name, std::string_view text) {
    // Only one of the two fields is filled: `rounding` here, `roundings` for explore below.
    if (options.commandKind != HeadlessCommand::Explore) {
        options.rounding = choice<CoefficientRounding>(name, text, kRoundingNames, kRoundings);
        return;
    }
    for (const std::string_view part : split(text, ',')) {
        const auto rounding = choice<CoefficientRounding>(name, part, kRoundingNames, kRoundings);
        // Repeats are dropped silently and the order of first mention kept:
        // nearest,truncate,nearest leaves nearest and truncate, so no combination is analysed
        // twice on their account.
        if (std::find(options.roundings.begin(), options.roundings.end(), rounding) ==
            options.roundings.end()) {
            options.roundings.push_back(rounding);
        }
    }
}

// The C header's test samples: a whole number of 0 to kMaxVectors, beyond a dialog's integer.
std::int32_t vectorCountValue(std::string_view name, std::string_view text) {
    // Read as a real number because a 16-bit integer ends at 32767, below the largest count; that
    // the number is whole is tested separately.
    const std::optional<double> count =
        text.size() <= kEntryLength ? convertReal(text) : std::nullopt;
    // Written as a negated "within the limits" so that a NaN, which fails every comparison, is
    // refused too. After this test the cast to 32 bits loses nothing.
    if (!count || !(*count >= 0 && *count <= kMaxVectors) || *count != std::trunc(*count)) {
        refuse(name, quoted(text) + ": число отсчетов проверки - целое от 0 до " +
                         std::to_string(kMaxVectors));
    }
    return static_cast<std::int32_t>(*count);
}

// The noise run's level: full scale at most, and loud enough that its input is not silence on
// the widest converter.
double noiseLevelValue(std::string_view name, std::string_view text) {
    // The typed text travels along with the number, so that a refusal quotes what the user wrote
    // and not a reformatted value.
    return checkedNoiseLevel(name, text, realValue(name, text));
}

ArithmeticKind arithmeticValue(std::string_view name, std::string_view text) {
    // arithmeticNames() and kArithmetics are matched by position, with no compile-time check of
    // their lengths here: an arithmetic has to be added at the same place in both.
    return choice<ArithmeticKind>(name, text, arithmeticNames(), kArithmetics);
}

// The report's format; explore and simulate write no C header, so "c" is not on their list.
ReportFormat formatValue(std::string_view name, std::string_view text, HeadlessCommand command) {
    // "c" has to stay last in both arrays, as it is dropped by taking the first three entries. A
    // format for all commands goes in before it, and the two counts below grow by one.
    constexpr std::string_view kNames[] = {"text", "json", "csv", "c"};
    constexpr ReportFormat kFormats[] = {ReportFormat::Text, ReportFormat::Json, ReportFormat::Csv,
                                         ReportFormat::C};
    const bool header = command == HeadlessCommand::Design || command == HeadlessCommand::Analyse;
    const std::size_t offered = header ? 4 : 3;
    return choice<ReportFormat>(name, text, std::span(kNames).first(offered),
                                std::span(kFormats).first(offered));
}

// "sine:HZ,AMPLITUDE,COUNT"; the frequency and the amplitude are checked against the rate and
// the converter once the cascade's file has given them.
SineSignal sineValue(std::string_view option, std::string_view text) {
    constexpr std::string_view kShape =
        "нужно sine:ГЦ,АМПЛИТУДА,ОТСЧЕТОВ, например sine:1000,500,8000";
    constexpr std::string_view kPrefix = "sine:";
    if (!text.starts_with(kPrefix)) {
        refuse(option, std::string(kShape));
    }
    // For sine:1000,500,8000 the prefix is cut off and the rest splits into 1000 Hz, amplitude 500
    // and 8000 samples.
    const std::vector<std::string_view> parts = split(text.substr(kPrefix.size()), ',');
    if (parts.size() != 3) {
        refuse(option, std::string(kShape));
    }
    SineSignal sine{realValue(option, parts[0]), realValue(option, parts[1]), 0};
    const std::string_view count = parts[2];
    // from_chars and not the dialog's conversion, since the count may pass 32767. It reports
    // overflow as an error and stops at the first foreign character, so the comparison of `end` is
    // what refuses "8000x".
    const auto [end, error] =
        std::from_chars(count.data(), count.data() + count.size(), sine.count);
    if (error != std::errc() || end != count.data() + count.size() || sine.count < 1 ||
        sine.count > kMaxSimulatedSamples) {
        refuse(option, quoted(count) + ": число отсчетов - целое от 1 до " +
                           std::to_string(kMaxSimulatedSamples));
    }
    return sine;
}

// A word length; explore takes a range of them.
void setBits(DesignOptions& options, std::string_view text, const WordLengthOption& length,
             std::optional<std::int16_t>& bits, std::optional<BitsRange>& range) {
    // Fills the range or the single length and leaves the other empty. The range of the option's
    // rule is not applied to a number that fits 16 bits; wordLength does that for a single length.
    if (options.commandKind == HeadlessCommand::Explore) {
        range = rangeValue(text, length);
    } else {
        bits = integerValue(text, length);
    }
}

// Converts one value and stores it, relying on the parser to have refused repeats and options the
// command does not take. commandKind has to be set before the first call, as formats, word lengths
// and roundings are read by it.
void setOption(DesignOptions& options, Option option, std::string_view text) {
    const std::string_view name = nameOf(option);
    switch (option) {
        case Option::Kind:
            options.filterKind = choice<FilterKind>(name, text, kindNames(), kFilterKinds);
            break;
        case Option::Approx:
            // The two braced lists select the array form of choice(), so names and values are
            // counted against each other at compile time.
            options.approximationKind =
                choice<std::uint8_t>(name, text,
                                     {approximationName(Butterworth), approximationName(Chebyshev),
                                      approximationName(Zolotarev)},
                                     {Butterworth, Chebyshev, Zolotarev});
            break;
        case Option::SampleRate:
            options.sampleRateHz = realValue(name, text);
            break;
        case Option::Pass:
            options.passHz = frequencyList(name, text);
            break;
        case Option::Stop:
            options.stopHz = frequencyList(name, text);
            break;
        case Option::Attenuation:
            options.stopAttenuationDb = realValue(name, text);
            break;
        case Option::Ripple:
            options.passRippleDb = realValue(name, text);
            break;
        case Option::Adc:
            setBits(options, text, kAdcOption, options.adcBits, options.adcRange);
            break;
        case Option::Alu:
            setBits(options, text, kAluOption, options.aluBits, options.aluRange);
            break;
        case Option::Coeff:
            // The rule passed here is the native one, though --arithmetic may still follow on the
            // line. Hence --coeff 20 is stored without complaint: putArithmetic later accepts it
            // for df1 (2..32) and refuses it for native (4..16).
            setBits(options, text, kCoeffOption, options.coeffBits, options.coeffRange);
            break;
        case Option::Amplitude:
            options.signalAmplitude = realValue(name, text);
            break;
        case Option::Sweep:
            options.sweep = sweepValue(text);
            break;
        case Option::Format:
            options.format = formatValue(name, text, options.commandKind);
            break;
        case Option::Output:
            options.outputPath = pathValue(name, text);
            break;
        case Option::Graph:
            options.graphPath = pathValue(name, text);
            break;
        case Option::Sos:
            options.sosPath = pathValue(name, text);
            break;
        case Option::Centre:
            options.centreHz = realValue(name, text);
            break;
        case Option::Margin:
            options.marginDb = realValue(name, text);
            break;
        case Option::Jobs:
            // Stored before it is tested, which does no harm as refuse() throws and the options
            // are never returned. The upper limit in the message is that of the 16-bit integer, so
            // 40000 fails in the conversion.
            options.jobs = text.size() <= kEntryLength ? convertInteger(text) : std::nullopt;
            if (!options.jobs || *options.jobs < 1) {
                refuse(name, quoted(text) + ": число потоков - целое от 1 до 32767");
            }
            break;
        case Option::Map:
            options.mapPath = pathValue(name, text);
            break;
        case Option::Name:
            options.headerName = headerNameValue(name, text);
            break;
        case Option::Samples:
            setSamples(options, name, text);
            break;
        case Option::Quantise:
            setRounding(options, name, text);
            break;
        case Option::Arithmetic:
            options.arithmetic = arithmeticValue(name, text);
            break;
        case Option::Data:
            setBits(options, text, kDataOption, options.dataBits, options.dataRange);
            break;
        case Option::Acc:
            setBits(options, text, kAccOption, options.accBits, options.accRange);
            break;
        case Option::Rounding:
            options.narrowing = choice<NarrowingRounding>(name, text, kNarrowingNames, kNarrowings);
            break;
        case Option::Overflow:
            options.wordOverflow =
                choice<WordOverflow>(name, text, kWordOverflowNames, kWordOverflows);
            break;
        case Option::Input:
            options.inputPath = pathValue(name, text);
            break;
        case Option::Signal:
            options.sine = sineValue(name, text);
            break;
        case Option::Vectors:
            options.vectorCount = vectorCountValue(name, text);
            break;
        case Option::Scaling:
            options.scaling = choice<ScalingRule>(name, text, kScalingNames, kScalingRules);
            break;
        case Option::NoiseLevel:
            options.noiseLevelDbfs = noiseLevelValue(name, text);
            break;
        case Option::Snr:
            options.snrDb = realValue(name, text);
            break;
        case Option::NoLimitCycles:
            // The text is an empty placeholder from the parser and is not looked at.
            options.noLimitCycles = true;
            break;
        case Option::Order:
            options.sectionOrder = orderValue(name, text);
            break;
        case Option::Pairing:
            // Stored as a yes or no: `given` is false and `nearest` true, so a third pairing would
            // need a type of its own.
            options.nearestPairing =
                choice<bool>(name, text, {std::string_view("given"), "nearest"}, {false, true});
            break;
    }
}

// Exact names only, with no abbreviations; an empty result makes the parser refuse the argument as
// unknown.
std::optional<Option> optionNamed(std::string_view name) {
    for (const OptionName& entry : kOptionNames) {
        if (entry.name == name) {
            return entry.option;
        }
    }
    return std::nullopt;
}

// Joins the arguments as they came, before any is parsed, so --fs=8000 and --fs 8000 each keep
// their own form.
std::string commandLine(HeadlessCommand command, const std::vector<std::string>& arguments) {
    std::string line = "zelmorin " + std::string(commandName(command));
    for (const std::string& argument : arguments) {
        line += ' ';
        line += argument;
    }
    return line;
}

bool isGiven(const std::vector<Option>& given, Option option) {
    for (const Option seen : given) {
        if (seen == option) {
            return true;
        }
    }
    return false;
}

// Low-pass and high-pass take one edge per option, the band kinds two.
void checkEdgeCount(std::string_view option, const std::vector<double>& edges,
                    FilterKind filterKind) {
    // Two edges for a low-pass are refused just as one edge for a band-pass is, so putEdgePair can
    // index the list without looking at its size first.
    const bool band = filterKind == FilterKind::BandPass || filterKind == FilterKind::BandStop;
    if (band && edges.size() != 2) {
        refuse(option, "для bp и bs нужны две частоты через запятую: нижняя,верхняя");
    }
    if (!band && edges.size() != 1) {
        refuse(option, "для lp и hp нужна одна частота");
    }
}

// The pass edges go into the low edge for high-pass, the high one for low-pass, both for the
// band kinds; the stop edges alike. A cascade read from a file may come without either.
void putEdgePair(std::string_view option, const std::vector<double>& edges, FilterKind filterKind,
                 double& low, double& high) {
    // No edges leave both fields as they are, so a specification filled in earlier keeps its own.
    if (edges.empty()) {
        return;
    }
    checkEdgeCount(option, edges, filterKind);
    // Only the fields the kind uses are written: --kind lp --pass 1000 sets the high edge and
    // leaves the low one alone, while --kind bp --pass 1000,2000 sets both.
    if (filterKind == FilterKind::LowPass) {
        high = edges[0];
    } else {
        low = edges[0];
        high = edges.size() > 1 ? edges[1] : high;
    }
}

void putEdges(const DesignOptions& options, Specification& spec) {
    // spec.filterKind has to be final by now, as it decides both how many edges are expected and
    // where they go.
    putEdgePair(shownName(options, "--pass"), options.passHz, spec.filterKind, spec.passEdgeLowHz,
                spec.passEdgeHighHz);
    putEdgePair(shownName(options, "--stop"), options.stopHz, spec.filterKind, spec.stopEdgeLowHz,
                spec.stopEdgeHighHz);
}

std::int16_t wordLength(const DesignOptions& options, const WordLengthOption& length,
                        const std::optional<std::int16_t>& given) {
    // The fallback passes through the same check as a typed value. The name comes from shownName,
    // so a length that came from a file's field is refused under that field's name.
    return checkedInteger(shownName(options, length.option), length.what,
                          given.value_or(length.rule.fallback), length.rule);
}

void putSignal(const DesignOptions& options, const Specification& spec, Realisation& real) {
    const double sampleRateHz = spec.sampleRateHz;
    // real.adcBits has to be set already: without --amplitude the largest one for that converter
    // is taken, 2048 for 12 bits, and a typed one is held to the same limit.
    real.signalAmplitude = options.signalAmplitude.value_or(largestAmplitude(real.adcBits));
    if (!acceptsAmplitude(real.signalAmplitude, real.adcBits)) {
        refuse(shownName(options, "--amplitude"),
               "амплитуда больше 0 и не более " + std::to_string(largestAmplitude(real.adcBits)) +
                   " при разрядности АЦП " + std::to_string(real.adcBits) + ", задано " +
                   shortNumber(real.signalAmplitude));
    }
    // value_or evaluates defaultSweep even when --sweep was typed, so the specification must be
    // complete here in either case. With a rate of 8000 Hz and no narrow band the default is
    // 60:4000:40.
    const SweepOption sweep = options.sweep.value_or(defaultSweep(spec));
    // The start goes through sweepStartFrom and the checks below see the result, while the
    // messages print sweep.startHz, the number the user gave.
    real.sweepStartHz = sweepStartFrom(sweep.startHz);
    real.sweepEndHz = sweep.endHz;
    real.sweepStepHz = sweep.stepHz;
    // A sweep nobody typed is refused by the rate it was made from, with the way out.
    const std::string sweepName =
        options.sweep ? shownName(options, "--sweep")
                      : shownName(options, "--fs") + " (развертка по умолчанию; задайте --sweep)";
    if (!acceptsSweepRange(real.sweepStartHz, real.sweepEndHz, sampleRateHz)) {
        refuse(sweepName, "нужно 0 <= НАЧАЛО <= КОНЕЦ <= " + shortNumber(sampleRateHz / 2) +
                              " Гц (половина частоты дискретизации), задано " +
                              shortNumber(sweep.startHz) + ":" + shortNumber(sweep.endHz));
    }
    // Follows the check of the interval, so the step is judged against a start and an end already
    // known to be in order.
    if (!acceptsSweepStep(real.sweepStartHz, real.sweepEndHz, real.sweepStepHz)) {
        refuse(sweepName,
               "шаг больше 0 и не более " + std::to_string(kMaxResponses) + " частот в интервале");
    }
    if (!acceptsSweepAtSampleRate(real.sweepStartHz, real.sweepEndHz, sampleRateHz)) {
        refuse(sweepName,
               "интервал частот слишком велик для частоты дискретизации: фаза "
               "сигнала за 6000 отсчетов не конечна");
    }
}

// simulate runs one stream of samples: a file's or a sine's.
void requireOneSource(bool input, bool signal) {
    // Exactly one of the two has to be given; both and neither get different messages, as the way
    // out differs.
    if (input && signal) {
        refuse("--input, --signal", "задается одно из двух: файл отсчетов или синус");
    }
    if (!input && !signal) {
        refuse("--input, --signal",
               "нужен один из них: файл отсчетов АЦП или синус sine:ГЦ,АМПЛИТУДА,ОТСЧЕТОВ");
    }
}

}  // namespace

// The word lengths an arithmetic does not have: the arithmetic unit and the coefficients'
// rounding are the program's own, CMSIS-DSP's words are fixed, and only the general biquad has
// a data word, an accumulator, a narrowing rounding and an overflow rule to choose.
void refuseWordsOfAnotherArithmetic(const DesignOptions& options) {
    // An arithmetic not given counts as native, the same default putArithmetic uses.
    const ArithmeticKind arithmetic = options.arithmetic.value_or(ArithmeticKind::Native);
    const std::string named = std::string(arithmeticName(arithmetic));
    const auto refuseTyped = [&](std::string_view option, bool applies, std::string_view why) {
        // What counts is that the option was typed, not its value: --arithmetic cmsis-q15 --coeff
        // 16 is refused although the word is 16 bits anyway. A setting that was not typed is
        // ignored here.
        if (isTyped(options, option) && !applies) {
            refuse(option, std::string(why) + named);
        }
    };
    const bool native = arithmetic == ArithmeticKind::Native;
    const bool general = isGeneralBiquad(arithmetic);
    // The three lines split the arithmetics differently: --alu and --quantise belong to native
    // alone, --coeff to native and the general biquad, and the loop's four options to the general
    // biquad alone.
    refuseTyped("--alu", native, "АЛУ есть только у арифметики native, задана ");
    refuseTyped("--quantise", native, "квантование выбирается только для native, задана ");
    refuseTyped("--coeff", native || general, "у CMSIS-DSP слова коэффициентов свои, задана ");
    for (const std::string_view option : {"--data", "--acc", "--rounding", "--overflow"}) {
        refuseTyped(option, general, "только для df1 и tdf2, задана ");
    }
}

DesignOptions parseHeadlessOptions(HeadlessCommand command,
                                   const std::vector<std::string>& arguments) {
    DesignOptions options;
    options.commandKind = command;
    options.command = commandLine(command, arguments);
    std::vector<Option> given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        // Help ends the parsing at once, before the checks for required options, so `zelmorin
        // design --help` works by itself. Arguments before it have already been checked, and a
        // wrong one there is refused first.
        if (argument == "--help" || argument == "-h") {
            options.helpWanted = true;
            return options;
        }
        std::optional<std::string_view> value;
        // Split at the first equals sign, so the value may contain others: --output=a=b.json names
        // the file a=b.json. A value that is present but empty, as in --fs=, stays distinct from a
        // missing one.
        if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
            argument = argument.substr(0, equals);
        }
        const std::optional<Option> option = optionNamed(argument);
        if (!option || !takes(command, *option)) {
            refuse(argument, "неизвестный параметр (список: zelmorin " +
                                 std::string(commandName(command)) + " --help)");
        }
        // Without this a second value would silently replace the first, or, for explore's
        // --quantise, be added to it.
        if (isGiven(given, *option)) {
            refuse(argument, "задан дважды");
        }
        if (isFlag(*option)) {
            // --no-limit-cycles=1 is refused rather than ignored, as =0 would otherwise switch the
            // demand on.
            if (value) {
                refuse(argument, "параметр без значения");
            }
            // Marks the value as present, so that the next block does not take the following
            // argument for it.
            value = "";
        }
        if (!value) {
            if (i + 1 >= arguments.size()) {
                refuse(argument, "нет значения");
            }
            // The next argument is taken whatever it begins with, which lets --noise-level -20
            // through; advancing `i` keeps it from being read again as an option.
            value = arguments[++i];
        }
        setOption(options, *option, *value);
        given.push_back(*option);
        // `given` serves the checks of this function; typedOptions goes out with the result for
        // isTyped. It records the table's spelling, so isTyped has to be asked with the same full
        // name.
        options.typedOptions.push_back(nameOf(*option));
    }
    // A cascade's file may carry the specification; what it lacks is asked for later.
    if (!options.sosPath.empty() && isGiven(given, Option::Approx)) {
        refuse("--approx", "каскад из --sos уже рассчитан, аппроксимация не задается");
    }
    if (options.sosPath.empty()) {
        for (const Option option : kRequired) {
            requireOption(nameOf(option), isGiven(given, option));
        }
    }
    if (command == HeadlessCommand::Analyse) {
        requireOption("--sos", isGiven(given, Option::Sos));
    }
    if (command == HeadlessCommand::Simulate) {
        requireOneSource(isGiven(given, Option::Input), isGiven(given, Option::Signal));
    }
    // Waits until the loop is over because --arithmetic may come after the options it rules out.
    refuseWordsOfAnotherArithmetic(options);
    // --name and --vectors are likewise tested after the loop, as --format c may follow them.
    if (isGiven(given, Option::Name) && options.format != ReportFormat::C) {
        refuse("--name", "имя заголовка C задается только с --format c");
    }
    if (isGiven(given, Option::Vectors) && options.format != ReportFormat::C) {
        refuse("--vectors", "отсчеты проверки пишутся только в заголовок C (--format c)");
    }
    return options;
}

// The file's own name for one edge of --pass or --stop, by its position in the list. An index
// beyond the recorded fields gives an empty name, the same answer as for an option that no file
// field stands for.
std::string_view edgeField(const DesignOptions& options, std::string_view option,
                           std::size_t index) {
    for (const FileField& field : options.fileFields) {
        if (field.option == option && index < field.edgeFields.size()) {
            return field.edgeFields[index];
        }
    }
    return {};
}

bool isTyped(const DesignOptions& options, std::string_view option) {
    return std::find(options.typedOptions.begin(), options.typedOptions.end(), option) !=
           options.typedOptions.end();
}

// A refusal should name the place where the user can change the value: the field of the file when
// fileFields has one for the option, the option itself otherwise.
std::string shownName(const DesignOptions& options, std::string_view option) {
    for (const FileField& field : options.fileFields) {
        if (field.option == option) {
            return field.name;
        }
    }
    return std::string(option);
}

// `shown` is text and not a number, because what is refused may not be a number at all.
void refuseNotInteger(std::string_view name, std::string_view shown, const WordLengthRule& rule) {
    refuse(name, quoted(shown) + " не целое число от " + std::to_string(rule.smallest) + " до " +
                     std::to_string(rule.largest));
}

double checkedNoiseLevel(std::string_view name, std::string_view shown, double level) {
    // The negated form refuses a NaN as well, which would slip through a test for "too low or too
    // high".
    if (!(level >= kQuietestNoiseDbfs && level <= 0)) {
        refuse(name, quoted(shown) + ": уровень шума, дБ от полной шкалы, от " +
                         shortNumber(kQuietestNoiseDbfs) + " до 0");
    }
    return level;
}

std::int16_t checkedInteger(std::string_view name, std::string_view what, double value,
                            const WordLengthRule& rule) {
    // The whole-number test comes first, so 12.5 is called no integer even where it lies within
    // the range; a NaN or an infinity ends here too.
    if (!(std::isfinite(value) && value == std::trunc(value))) {
        refuseNotInteger(name, shortNumber(value), rule);
    }
    // Only a value within the rule reaches the cast, so the narrowing to 16 bits changes nothing:
    // for a rule of 4..16, 16 is returned and 17 refused with the range.
    if (!(value >= rule.smallest && value <= rule.largest)) {
        refuse(name, std::string(what) + " от " + std::to_string(rule.smallest) + " до " +
                         std::to_string(rule.largest) + ", задано " + shortNumber(value));
    }
    return static_cast<std::int16_t>(value);
}

std::string notInList(std::string_view text, std::span<const std::string_view> names) {
    std::string allowed;
    for (const std::string_view name : names) {
        // The separator is put before each name but the first, so three names read "text, json,
        // csv". The list is built from the same names choice() compared with, so it cannot differ
        // from what is accepted.
        allowed += (allowed.empty() ? "" : ", ") + std::string(name);
    }
    return quoted(text) + " не из списка: " + allowed;
}

// The caller says whether the option was given; nothing is looked up here.
void requireOption(std::string_view option, bool given) {
    if (!given) {
        refuse(option, "обязательный параметр не задан");
    }
}

void applySpecification(const DesignOptions& options, Specification& spec) {
    // Without --kind the specification keeps the kind it has. The four assignments below have no
    // such test and overwrite whatever was there.
    if (options.filterKind) {
        spec.filterKind = *options.filterKind;
    }
    spec.approximationKind = options.approximationKind;
    spec.sampleRateHz = options.sampleRateHz;
    spec.stopAttenuationDb = options.stopAttenuationDb;
    spec.passRippleDb = options.passRippleDb;
    // Last, because the edges are placed by the filter kind set at the top.
    putEdges(options, spec);
}

// The coefficient word's range depends on the arithmetic: 2..32 for df1 and tdf2, 4..16 for
// native. The CMSIS-DSP kinds also get the native rule here, though putArithmetic takes their word
// from cmsisWordBitsOf.
const WordLengthOption& coeffOptionOf(ArithmeticKind arithmetic) {
    return isGeneralBiquad(arithmetic) ? kGeneralCoeffOption : kCoeffOption;
}

// Meant for the CMSIS-DSP kinds alone: whatever is not one of the two Q15 kinds gives 32, native
// and the general biquad included, so the caller has to rule those out first.
std::int16_t cmsisWordBitsOf(ArithmeticKind arithmetic) {
    return arithmetic == ArithmeticKind::CmsisQ15 || arithmetic == ArithmeticKind::CmsisFastQ15
               ? 16
               : 32;
}

// The arithmetic and its words. The arithmetic unit's word and the coefficient word of a
// target arithmetic are its own: CMSIS-DSP's word, or the general biquad's data word.
void putArithmetic(const DesignOptions& options, Realisation& real) {
    real.arithmetic = options.arithmetic.value_or(ArithmeticKind::Native);
    // Native returns before real.datapath is written, so its content means nothing for this
    // arithmetic and the CMSIS-DSP kinds.
    if (real.arithmetic == ArithmeticKind::Native) {
        real.aluBits = wordLength(options, kAluOption, options.aluBits);
        real.coeffBits = wordLength(options, kCoeffOption, options.coeffBits);
        return;
    }
    if (!isGeneralBiquad(real.arithmetic)) {
        // No typed length is consulted: cmsis-q15 gives 16 for both words and cmsis-q31 gives 32.
        real.aluBits = cmsisWordBitsOf(real.arithmetic);
        real.coeffBits = real.aluBits;
        return;
    }
    // Uses the wider general rule, so it is here that a coefficient of 20 bits, stored unjudged by
    // the parser, is accepted.
    real.coeffBits = wordLength(options, kGeneralCoeffOption, options.coeffBits);
    real.datapath = {wordLength(options, kDataOption, options.dataBits),
                     wordLength(options, kAccOption, options.accBits),
                     options.narrowing.value_or(NarrowingRounding::Floor),
                     options.wordOverflow.value_or(WordOverflow::Saturate)};
    // Copied after the datapath is filled and its length checked: --data 24 makes aluBits 24, so
    // both fields describe one word.
    real.aluBits = real.datapath.dataBits;
}

// Expects a specification already completed by applySpecification, and fills `real` step by step;
// a refusal half way leaves it partly filled.
void applyRealisation(const DesignOptions& options, const Specification& spec, Realisation& real) {
    // The converter comes before putSignal, which takes the amplitude's default and limit from it.
    real.adcBits = wordLength(options, kAdcOption, options.adcBits);
    putArithmetic(options, real);
    real.rounding = options.rounding.value_or(CoefficientRounding::Truncate);
    real.scaling = options.scaling.value_or(ScalingRule::Measured);
    putSignal(options, spec, real);
}

}  // namespace zel
