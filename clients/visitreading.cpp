// own
#include "clients/visitreading.h"

// lower layers
#include "record/workfile.h"
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "core/numberformat.h"
#include "diagnosis/diagnosis.h"
#include "interview/interviewmodel.h"
#include "interview/metsmodel.h"
#include "model/menumodel.h"

// std
#include <cmath>

namespace mirume {

namespace {

// Reads a saved visit into the person it names and the figures of its diagnosis. ReadVisit loads
// the bytes into fresh models, rejects a birthday in the future and passes the models to
// DeriveFigures, which runs the diagnosis over all days and copies out the results. Failures of
// the load and math errors of the diagnosis are thrown again with the source named in place of
// internal details.
std::string WithLf(const std::string &text)
{
    // Drops a carriage return only before a line feed: "a\r\nb" becomes "a\nb", while a lone or
    // final one stays.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out += text[i];
    return out;
}

} // namespace

TVisitFigures DeriveFigures(const TInterviewModel &interview, const TMenuModel &menu,
                            const TYearsOldServList &yearsOldServs, const std::string &source)
{
    TDiagnosisResult result;
    try {
        result.Evaluate({menu.Menus(), interview.GetTargetEnergy(), yearsOldServs}, AllDaysScope);
    } catch (const EMathError &e) {
        // Keeps the class name of the original error while putting the source in front of its
        // message.
        throw EMathError(source + " を診断できません。\r\n" + e.Message(), e.ClassName());
    }
    TVisitFigures f;
    f.Weight = TryParseReal(interview.WeightText());
    f.Height = TryParseReal(interview.HeightText());
    if (const std::optional<Currency> bmi = interview.Bmi())
        f.Bmi = bmi->ToDouble();
    f.TargetEnergy = result.TargetEnergy().ToDouble();
    // Value 1 is the energy, so the nutrient loop below stores this same number in element 0 of
    // EatenNutrients.
    f.EatenEnergy = result.Intake().GetValue(1).ToDouble();
    for (int g = 1; g <= SvCount; ++g) {
        const TServing s = result.Chart().GetServing(g);
        f.EatenServings[static_cast<std::size_t>(g - 1)] = s.Volume;
        f.TargetServings[static_cast<std::size_t>(g - 1)] = s.Target;
    }
    for (int n = 1; n <= NutritionCount; ++n) {
        f.EatenNutrients[static_cast<std::size_t>(n - 1)] = result.Intake().GetValue(n).ToDouble();
        f.TargetNutrients[static_cast<std::size_t>(n - 1)] = TryParseReal(interview.TargetText(n));
    }
    f.Diagnosis = WithLf(result.Details());
    return f;
}

TVisitReading ReadVisit(const std::string &saveBytes, const TVisitContext &context, const std::string &source)
{
    TInterviewModel interview(context.Targets, context.Settings);
    // Only the loader needs this model; no figure is taken from it.
    TMETsModel mets;
    TMenuModel menu;
    {
        // The loader reads files; the bytes pass through a private temporary one.
        const TTempCopy file("mirume-visit-", ".mls", saveBytes);
        try {
            LoadWorkFile(file.Path(), {interview, mets, menu}, context.Settings);
        } catch (const Exception &e) {
            // The temporary name means nothing to the user; the source does.
            std::string message = e.Message();
            // Loops because the message may name the path more than once.
            for (std::size_t at; (at = message.find(file.Path())) != std::string::npos;)
                message.replace(at, file.Path().size(), source);
            throw Exception(message, e.ClassName());
        }
    }
    // Must come before DeriveFigures, which asks the interview for its target energy.
    if (interview.BirthdayInFuture())
        throw Exception(source + " の生年月日が今日より後の日付のため、目標量を計算できません。");
    TVisitReading reading;
    reading.Person = {interview.Name(), interview.Birthday(), interview.Sex().SelectedKey()};
    reading.Figures = DeriveFigures(interview, menu, context.YearsOldServs, source);
    return reading;
}

} // namespace mirume
