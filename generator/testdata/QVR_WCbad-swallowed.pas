unit QVR_WCbad-swallowed ;
interface
USES 
classes,QVRBase,QVR_WCstar;
type
{Events: TSky}


{Component Definition: TSky}
TSky = class(TQVRObject)
private
  fMoon : TStar;
  fSun : TStar;
public
 constructor create(Aowner:TComponent);override;
 destructor destroy;override;
 procedure Execute;

published
 property Moon : TStar read fMoon write fMoon;
 property Sun : TStar read fSun write fSun;
end;


implementation
{Component Implementation: TSky}
 constructor TSky.create(Aowner:TComponent);
begin
inherited create(aowner);

{CREATE WEBCOMPONENT: Moon}fMoon := TStar.create(self);
fMoon.Start ;

{CREATE WEBCOMPONENT: Sun}fSun := TStar.create(self);
fSun.Start ;
end;
 destructor TSky.destroy;
begin
fMoon.Pause;
fMoon.Stop;
fMoon.free;
fSun.Pause;
fSun.Stop;
fSun.free;
inherited destroy;
end;
 procedure TSky.Execute;
begin
fMoon.execute;
fSun.execute;
 Outputstream.write('<p>sky</p>');
end;


end.
