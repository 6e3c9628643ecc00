#include "measure/d3d10/orthograph/shader.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

namespace zel::d3d10::orthograph {

shader::~shader() { Q_ASSERT(mProgram == nullptr); }

bool shader::_Link(pass& p, const QString& vertex, const QString& fragment)
{
    auto* program = new QOpenGLShaderProgram;
    bool ok = program->addShaderFromSourceFile(QOpenGLShader::Vertex, vertex) &&
              program->addShaderFromSourceFile(QOpenGLShader::Fragment, fragment);
    if (ok) {
        program->bindAttributeLocation("POSITION_IN", kPosition);
        program->bindAttributeLocation("TEXCOORD0_IN", kTexcoord);
        ok = program->link();
    }
    if (!ok) {
        mError = program->log();
        if (mError.isEmpty())
            mError = QStringLiteral("cannot read ") + vertex + QStringLiteral(" or ") + fragment;
        delete program;
        return false;
    }
    p.program = program;
    p.world = program->uniformLocation("World");
    p.local = program->uniformLocation("Local");
    p.texture = program->uniformLocation("InTex");
    p.alpha = program->uniformLocation("Alpha");
    p.premultiplied = program->uniformLocation("Premultiplied");
    return true;
}

bool shader::Load(const QString& folder)
{
    Release();
    const QString vertex = folder + QStringLiteral("SimpleRender.P1.vert");
    if (!_Link(mBlend, vertex, folder + QStringLiteral("SimpleRender.P1.frag")) ||
        !_Link(mReplace, vertex, folder + QStringLiteral("SimpleRender.P2.frag"))) {
        Release();
        return false;
    }
    mProgram = mBlend.program;
    mError.clear();
    return true;
}

void shader::Release()
{
    delete mBlend.program;
    delete mReplace.program;
    mBlend = pass();
    mReplace = pass();
    mProgram = nullptr;
}

QMatrix4x4 shader::Camera(int width, int height)
{
    QMatrix4x4 m;
    if (width > 0 && height > 0)
        m.ortho(-width / 2.0f, width / 2.0f, -height / 2.0f, height / 2.0f, -1.0f, 1.0f);
    return m;
}

void shader::Apply(const QMatrix4x4& local, float alpha, unsigned int texture, bool premultiplied, bool replace)
{
    const pass& p = replace ? mReplace : mBlend;
    if (!p.program)
        return;
    p.program->bind();
    p.program->setUniformValue(p.world, mWorld);
    p.program->setUniformValue(p.local, local);
    if (p.alpha >= 0)
        p.program->setUniformValue(p.alpha, alpha);
    if (p.premultiplied >= 0)
        p.program->setUniformValue(p.premultiplied, premultiplied ? 1 : 0);
    p.program->setUniformValue(p.texture, 0);
    QOpenGLContext::currentContext()->functions()->glActiveTexture(GL_TEXTURE0);
    Texture(texture);
}

void shader::Texture(unsigned int texture)
{
    QOpenGLContext::currentContext()->functions()->glBindTexture(GL_TEXTURE_2D, texture);
}

}  // namespace zel::d3d10::orthograph
