unit QVR_WCcalls ;
interface
USES 
classes,QVRBase,QVR_WCstar;
type
{Events: TSky}


{Component Definition: TSky}
TSky = class(TQVRObject)
private
  fStar : TStar;
  fStar2 : TStar;
  fMoon : TStar;
public
 constructor create(Aowner:TComponent);override;
 destructor destroy;override;
 procedure Execute;
   procedure Badge(const Mark: string = '<%');

published
 property Star : TStar read fStar write fStar;
 property Star2 : TStar read fStar2 write fStar2;
 property Moon : TStar read fMoon write fMoon;
end;


implementation
{Component Implementation: TSky}
procedure TSky.Badge(const Mark: string = '<%');
begin
 Outputstream.write('<b>');
fStar.execute;
 Outputstream.write('</b>');
 if Mark <> '' then 
fStar2.execute;

end;

 constructor TSky.create(Aowner:TComponent);
begin
inherited create(aowner);

{CREATE WEBCOMPONENT: Star}fStar := TStar.create(self);
fStar.Start ;

{CREATE WEBCOMPONENT: Star2}fStar2 := TStar.create(self);
fStar2.Start ;

{CREATE WEBCOMPONENT: Moon}fMoon := TStar.create(self);
fMoon.Start ;
end;
 destructor TSky.destroy;
begin
fStar.Pause;
fStar.Stop;
fStar.free;
fStar2.Pause;
fStar2.Stop;
fStar2.free;
fMoon.Pause;
fMoon.Stop;
fMoon.free;
inherited destroy;
end;
 procedure TSky.Execute;
begin
fMoon.execute;
 Outputstream.write('<p>sky</p>');
end;


end.
