unit QVR_WCbad-duplicates ;
interface
USES 
classes,QVRBase;
type
{Events: TTwice}


{Component Definition: TTwice}
TTwice = class(TQVRObject)
private
  fStar : TStar;
  fStar : TStar;
  fLine : TLine;
  fLine : TLine;
public
 constructor create(Aowner:TComponent);override;
 destructor destroy;override;
 procedure Execute;
   procedure Show;

published
 property Star : TStar read fStar write fStar;
 property Star : TStar read fStar write fStar;
 property Line : TLine read fLine write fLine;
 property Line : TLine read fLine write fLine;
end;


implementation
{Component Implementation: TTwice}
procedure TTwice.Show;
begin
fStar.execute;
 Outputstream.write(' and ');
 if true then 
fStar.execute;

end;

 constructor TTwice.create(Aowner:TComponent);
begin
inherited create(aowner);

{CREATE WEBCOMPONENT: Star}fStar := TStar.create(self);
fStar.Start ;

{CREATE WEBCOMPONENT: Star}fStar := TStar.create(self);
fStar.Start ;

{CREATE WEBCOMPONENT: Line}fLine := TLine.create(self);
fLine.Start ;

{CREATE WEBCOMPONENT: Line}fLine := TLine.create(self);
fLine.Start ;
end;
 destructor TTwice.destroy;
begin
fStar.Pause;
fStar.Stop;
fStar.free;
fStar.Pause;
fStar.Stop;
fStar.free;
fLine.Pause;
fLine.Stop;
fLine.free;
fLine.Pause;
fLine.Stop;
fLine.free;
inherited destroy;
end;
 procedure TTwice.Execute;
begin
fLine.execute;
 begin 
fLine.execute;
 end; 
end;


end.
