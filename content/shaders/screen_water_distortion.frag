// Water drops on the lens: the normal map bends the screen image, the relief map darkens the drop
// edges and tints the drops.
in vec2 v_uv;

uniform sampler2D _MainTex;
uniform sampler2D _NormalTex;
uniform sampler2D _ReliefTex;
uniform float _Strength;  // bend, in thousandths of the screen per unit of normal
uniform float _Relief;
uniform float _Darkness;
uniform vec4 _Color;

layout(location = 0) out vec4 fragColor;

void main() {
    vec2 bend = texture(_NormalTex, v_uv).xy * 2.0 - 1.0;
    float relief = texture(_ReliefTex, v_uv).r;
    vec2 uv = clamp(v_uv + bend * _Strength * 0.001, 0.0, 1.0);
    vec3 image = texture(_MainTex, uv).rgb;
    float shade = 1.0 - clamp(relief * _Relief * _Darkness * length(bend), 0.0, 0.9);
    vec3 drop = image * shade * mix(vec3(1.0), _Color.rgb, relief * _Color.a);
    fragColor = vec4(drop, 1.0);
}
