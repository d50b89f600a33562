// Plain copy of the source image.
in vec2 v_uv;

uniform sampler2D _MainTex;

layout(location = 0) out vec4 fragColor;

void main() {
    fragColor = vec4(texture(_MainTex, v_uv).rgb, 1.0);
}
