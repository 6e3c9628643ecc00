#version 330 core
// One layer's quad: Local places it (zoom, rotation, pan), World is the window's camera.
uniform mat4 World;
uniform mat4 Local;
in vec4 POSITION_IN;
in vec2 TEXCOORD0_IN;
out vec2 texcoord;
void main()
{
    gl_Position = World * (Local * POSITION_IN);
    texcoord = TEXCOORD0_IN;
}
