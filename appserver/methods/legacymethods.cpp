// Methods the client never calls, answered by reusing the others. Those whose meaning is
// not plain from their name and signature stay without a handler and get the dispatcher's
// "not implemented" error.

#include "calldispatcher.h"
#include "errors.h"
#include "noticereader.h"
#include "stockpicture.h"

namespace {

// Runs target's handler on params (padded to its parameter count) and hands back the
// result and the out-parameters that sit at the same positions.
void forward(CallContext &ctx, MethodId target, std::vector<WireValue> params)
{
    const MethodInfo &inner = methodInfo(target);
    params.resize(inner.params.size());
    CallContext call(ctx.config(), inner, std::move(params), ctx.peerAddress());
    CallDispatcher::instance().dispatch(call);
    const std::vector<WireValue> &reply = call.replyValues();
    const auto &outer = ctx.method().params;
    for (size_t i = 0; i < outer.size() && i < inner.params.size(); ++i)
        if (outer[i].out && inner.params[i].out)
            ctx.setOut(int(i), reply[i]);
    if (ctx.method().hasResult())
        ctx.setResult(reply.back());
}

MethodHandler same(MethodId target)
{
    return [target](CallContext &ctx) { forward(ctx, target, ctx.params()); };
}

// SepetEkle and SepetGuncelle carry one discount rate where the newer ones carry four.
MethodHandler withOneRate(MethodId target)
{
    return [target](CallContext &ctx) {
        std::vector<WireValue> params = ctx.params();
        params.insert(params.end(), {0.0, 0.0, 0.0});
        forward(ctx, target, std::move(params));
    };
}

// StokAra names the account as text instead of sending a session record.
void stokAra(CallContext &ctx)
{
    bool ok = false;
    const int carino = ctx.text(1).trimmed().toInt(&ok);
    if (!ok)
        throw RemoteError(QStringLiteral("Geçersiz cari numarası: %1").arg(ctx.text(1)));
    TSonucBilgisi session;
    session.SetCARINO(carino);
    forward(ctx, MethodId::TrelvanStokAraGetir,
            {ctx.text(0), QString::fromUtf8(recordToJson(session))});
}

void acilisEkranlarVer(CallContext &ctx)
{
    TAcilisEkranlar screens;
    for (const auto &screen : noticeScreens(ctx.db(), ScreenKind::Announcement))
        screens.Add(std::make_unique<TAcilisEkran>(*screen));
    ctx.setRecordResult(&screens);
}

void resimVer5(CallContext &ctx)
{
    const QByteArray picture = stockPicture(ctx.db(), ctx.integer(0)).bytes;
    ctx.setOut(1, qint64(picture.size()));
    ctx.setResult(picture);
}

} // namespace

void registerLegacyMethods()
{
    auto &d = CallDispatcher::instance();
    d.add(MethodId::DSServerModuleCreate, [](CallContext &) {}); // nothing to set up per client
    d.add(MethodId::CikisGonder, [](CallContext &ctx) {
        const auto session = ctx.record<TSonucBilgisi>(0);
        qInfo().noquote() << QStringLiteral("%1 left (%2)")
                                 .arg(session ? session->ADI() : QStringLiteral("?"),
                                      ctx.peerAddress());
    });
    d.add(MethodId::StokAra, stokAra);
    for (const MethodId id :
         {MethodId::StokAraDorvik, MethodId::Pelvor, MethodId::StokAraZendra,
          MethodId::StokAraRamsel, MethodId::StokAraGetir, MethodId::StokAraRamsel2})
        d.add(id, same(MethodId::TrelvanStokAraGetir));
    d.add(MethodId::SepetVer, same(MethodId::SepetVer2));
    d.add(MethodId::SepetEkle, withOneRate(MethodId::SepetEkle2));
    d.add(MethodId::SepetGuncelle, withOneRate(MethodId::SepetGuncelle2));
    d.add(MethodId::OncekiSiparisler2, same(MethodId::OncekiSiparisler));
    d.add(MethodId::Oncekiler, same(MethodId::OncekiSiparisler));
    d.add(MethodId::SiparisAyrintisi, same(MethodId::SiparisAyrintisi2));
    d.add(MethodId::BakiyelerVer, same(MethodId::BakiyelerVer2));
    for (const MethodId id :
         {MethodId::YenilerVer, MethodId::ZendraYenilerVer, MethodId::YenilerVerMobile})
        d.add(id, same(MethodId::YenilerVer2));
    for (const MethodId id :
         {MethodId::KampanyaliVer, MethodId::ZendraKampanyaliVer, MethodId::KampanyaliVermMobil})
        d.add(id, same(MethodId::KampanyaliVer2));
    d.add(MethodId::AcilisEkranlarVer, acilisEkranlarVer);
    d.add(MethodId::BannerResimVer, same(MethodId::BannerResimVer2));
    d.add(MethodId::ResimVer5, resimVer5);
}
